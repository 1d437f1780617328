#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batching/gl.hpp"
#include "support/native.hpp"

namespace plovix {
namespace {

/// Counts, while it lives, the calls that the engine makes through GLEW to point, enable and find attributes.
/// Kivy reaches GL by other roads, so its own calls are not counted.
class AttributeCalls {
public:
    AttributeCalls() {
        load_gl();
        pointed.clear();
        enabled = found = 0;
        real_pointer_ = std::exchange(glVertexAttribPointer, count_pointer);
        real_enable_ = std::exchange(glEnableVertexAttribArray, count_enable);
        real_find_ = std::exchange(glGetAttribLocation, count_find);
    }
    ~AttributeCalls() {
        glVertexAttribPointer = real_pointer_;
        glEnableVertexAttribArray = real_enable_;
        glGetAttribLocation = real_find_;
    }
    AttributeCalls(const AttributeCalls&) = delete;
    AttributeCalls& operator=(const AttributeCalls&) = delete;

    /// The location of each `glVertexAttribPointer`, in order.
    static inline std::vector<GLuint> pointed;
    static inline int enabled = 0;
    static inline int found = 0;

private:
    static void GLAPIENTRY count_pointer(GLuint location, GLint size, GLenum type, GLboolean normalize, GLsizei stride,
                                         const void* offset) {
        pointed.push_back(location);
        real_pointer_(location, size, type, normalize, stride, offset);
    }
    static void GLAPIENTRY count_enable(GLuint location) {
        ++enabled;
        real_enable_(location);
    }
    static GLint GLAPIENTRY count_find(GLuint program, const GLchar* name) {
        ++found;
        return real_find_(program, name);
    }

    static inline PFNGLVERTEXATTRIBPOINTERPROC real_pointer_;
    static inline PFNGLENABLEVERTEXATTRIBARRAYPROC real_enable_;
    static inline PFNGLGETATTRIBLOCATIONPROC real_find_;
};

/// A world under the window with one sprite of a `Renderer`, which draws with this shader.
class OneSprite {
public:
    explicit OneSprite(const char* shader_name) {
        const py::Object pixels = py::import("support.pixels");
        textures_.call("load_texture"_name, "counted",
                       pixels.call("striped_texture"_name, py::list(pixels.attr("RED"_name))));
        stage_ = py::import("support.stage").call("Stage"_name, py::none(), "shader_source"_kw = shader(shader_name));
        stage_.call("add"_name, "counted");
        window_.call("add_widget"_name, world());
    }
    ~OneSprite() {
        window_.call("remove_widget"_name, world());
        textures_.call("unload_texture"_name, "counted");
    }
    OneSprite(const OneSprite&) = delete;
    OneSprite& operator=(const OneSprite&) = delete;

    void draw(int frames) const {
        for (int i = 0; i < frames; ++i) {
            world().call("update"_name, 0);
            window_.call("dispatch"_name, "on_draw");
        }
    }
    void use(const py::Object& shader_path) const { renderer().set_attr("shader_source"_name, shader_path); }

    static py::Object shader(const char* name) { return py::import("support.pixels").call("shader"_name, name); }

private:
    py::Object world() const { return stage_.attr("world"_name); }
    py::Object renderer() const { return stage_.attr("renderer"_name); }

    const py::Object window_ = py::import("kivy.core.window").attr("Window"_name);
    const py::Object textures_ = py::import("plovix_core.managers.asset_depots").attr("texture_manager"_name);
    py::Object stage_;
};

/// The sprite shader with its two attributes declared the other way round, which gives them each other's locations.
py::Object swapped_sprite_shader() {
    std::stringstream text;
    text << std::ifstream(std::string(OneSprite::shader("positionshader").str().view())).rdbuf();
    std::string source = text.str();
    const std::string declared = "vec2 pos;\nattribute vec2 uvs;";
    source.replace(source.find(declared), declared.size(), "vec2 uvs;\nattribute vec2 pos;");
    const auto path = std::filesystem::temp_directory_path() / "plovix-swapped-shader.glsl";
    std::ofstream(path) << source;
    return py::Str(path.string());
}

GLuint location_count() {
    GLint count = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    return static_cast<GLuint>(count);
}

// The sprite layout has two attributes, and one batch draws each frame: a shader of its own is given those two
// locations alone, also after it is replaced by another that has them elsewhere.
TEST(AttributeBinding, PointsEachAttributeOnceAFrameAndLooksNothingUp) {
    const OneSprite sprite("positionshader");
    sprite.draw(1);
    const AttributeCalls calls;
    sprite.draw(4);
    ASSERT_EQ(calls.pointed.size(), 8u);
    EXPECT_EQ(calls.enabled, 8);
    const std::vector<GLuint> first(calls.pointed.begin(), calls.pointed.begin() + 2);
    for (std::size_t i = 0; i < calls.pointed.size(); ++i) {
        EXPECT_EQ(calls.pointed[i], first[i % 2]) << i;
    }
    EXPECT_NE(first[0], first[1]);

    sprite.use(swapped_sprite_shader());
    sprite.draw(4);
    ASSERT_EQ(calls.pointed.size(), 16u);
    EXPECT_EQ(calls.pointed[14], first[1]);
    EXPECT_EQ(calls.pointed[15], first[0]);
    EXPECT_EQ(calls.found, 0);
}

// The rotation shader reads two attributes that the sprite layout lacks. They are pointed into the bound buffer at
// every draw, where they were found once, and no location at or beyond the last is touched.
TEST(AttributeBinding, PointsWhatTheShaderReadsAndTheLayoutLacksIntoTheBuffer) {
    const OneSprite sprite("positionshader");
    sprite.draw(1);
    const AttributeCalls calls;
    sprite.use(OneSprite::shader("rotateshader"));
    sprite.draw(4);
    EXPECT_EQ(calls.found, 2);
    EXPECT_EQ(calls.pointed.size(), 16u);
    EXPECT_EQ(calls.enabled, 8);
    const GLuint last = location_count();
    EXPECT_TRUE(std::ranges::all_of(calls.pointed, [last](GLuint location) { return location < last; }));
    std::vector<GLuint> distinct = calls.pointed;
    std::ranges::sort(distinct);
    EXPECT_EQ(std::ranges::unique(distinct).begin() - distinct.begin(), 4);
}

}  // namespace
}  // namespace plovix
