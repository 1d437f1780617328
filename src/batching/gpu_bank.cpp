/*
 * Copies a memory block into a GL buffer each time the buffer is bound. The GL buffer is generated
 * at the first `bind`, not in the constructor, so a bank can be built without a context. `bind`
 * uploads `data_size_` bytes and, for vertices, has the layout point the shader's attributes into
 * them.
 */
#include "batching/gpu_bank.hpp"

#include "batching/gl.hpp"
#include "framework/graphics.hpp"

namespace plovix {
namespace {

py::Object name_or_none(const std::optional<py::Str>& name) { return name ? py::Object(*name) : py::none(); }

GLenum target_named(const std::optional<py::Str>& name) {
    if (name && name->view() == "array") {
        return GL_ARRAY_BUFFER;
    }
    if (name && name->view() == "elements") {
        return GL_ELEMENT_ARRAY_BUFFER;
    }
    py::raise(GpuBank::VBOTargetException("Unknown type for VBO target:", name_or_none(name),
                                          "Only accepts: 'array', 'elements'"));
}

GLenum usage_named(const std::optional<py::Str>& name) {
    if (name && name->view() == "stream") {
        return GL_STREAM_DRAW;
    }
    py::raise(GpuBank::VBOUsageException("Unknown type for VBO usage:", name_or_none(name), "Only accepts: 'stream',"));
}

}  // namespace

GpuBank::GpuBank(PXAttribLayout& attrib_layout, MemoryBlock& memory_block, const std::optional<py::Str>& usage,
                 const std::optional<py::Str>& target)
    : memory_block_(memory_block),
      target_(target_named(target)),
      data_size_(memory_block.real_size()),
      attrib_layout_(attrib_layout) {
    usage_ = usage_named(usage);  // when both are wrong, the target is the one to be reported
    // Comes after both names are checked, so a wrong name leaves the block untaken.
    memory_block.take_for_bank();
}

// Only the id is handed over, as the deletion happens after this object is gone.
GpuBank::~GpuBank() {
    if (have_id()) {
        py::ignoring_errors("plovix_core.rendering.gpubank.GpuBank.__dealloc__",
                            [this] { kivy::delete_buffer_later(id_); });
    }
}

void GpuBank::generate_buffer() {
    load_gl();
    glGenBuffers(1, &id_);
    gl_log_debug_message("GpuBank.generate_buffer-glGenBuffer");
    glBindBuffer(target_, id_);
    gl_log_debug_message("GpuBank.generate_buffer-glBindBuffer");
    // Reserves the whole block's size without data; `update_buffer` fills it.
    glBufferData(target_, memory_block_->real_size(), nullptr, usage_);
    gl_log_debug_message("GpuBank.generate_buffer-glBufferData");
}

void GpuBank::update_buffer() {
    if (flags_ & FLAG_NEEDS_GEN) {
        generate_buffer();
        // Changed only after success: if `load_gl` raises, the next bind tries again.
        flags_ = FLAG_HAS_ID;
    }
    glBindBuffer(target_, id_);
    gl_log_debug_message("GpuBank.update_buffer-glBindBuffer");
    const std::byte* data = memory_block_->get_pointer(0);
    // The exchange stores the new size and yields the old one. Going from 960 bytes to 960
    // overwrites in place; going from 960 to 1200 needs new storage, which glBufferSubData cannot
    // give.
    if (std::exchange(size_last_frame_, data_size_) == data_size_) {
        glBufferSubData(target_, 0, data_size_, data);
        gl_log_debug_message("GpuBank.update_buffer-glBufferSubData");
    } else {
        glBufferData(target_, data_size_, data, usage_);
        gl_log_debug_message("GpuBank.update_buffer-glBufferData");
    }
}

// The layout works on whichever array buffer is bound, so the update, which binds this one, must
// come first.
void GpuBank::bind() {
    update_buffer();
    if (target_ == GL_ARRAY_BUFFER) {
        attrib_layout_->bind();
    }
}

void GpuBank::unbind() const {
    // An unbind may come before any bind has loaded GL.
    load_gl();
    glBindBuffer(target_, 0);
    gl_log_debug_message("GpuBank.unbind-glBindBuffer");
}

// Keeps the GL buffer for reuse. With the last size at 0, the next upload that is not empty
// allocates afresh. Indices drop to no data, while a vertex bank keeps its `data_size_`.
void GpuBank::clear() {
    size_last_frame_ = 0;
    if (target_ == GL_ELEMENT_ARRAY_BUFFER) {
        data_size_ = 0;
    }
    memory_block_->clear();
}

// Compares in 64 bits before narrowing, so 4294967296 is refused instead of becoming 0.
void GpuBank::set_data_size(u64 bytes) {
    if (bytes > memory_block_->real_size()) {
        throw std::invalid_argument("the data is larger than the buffer's block");
    }
    data_size_ = static_cast<u32>(bytes);
}

py::Str GpuBank::repr() const {
    return py::format("<GpuBank at {:x} id={!r}>", self().id(), have_id() ? py::Object(id_) : py::none());
}

}  // namespace plovix
