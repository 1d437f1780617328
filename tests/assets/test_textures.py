# -*- coding: utf-8 -*-
import gc
import json
import weakref

import pytest
from PIL import Image

from plovix_core.managers.asset_depots import TextureManager
from support import NO_INDEX, raises


@pytest.fixture
def textures(window):
    return TextureManager()


def picture(path, size, colour="white"):
    path.dirpath().ensure(dir=True)
    Image.new("RGBA", size, colour).save(str(path))
    return str(path)


def atlas(folder, page, regions):
    """An atlas file of one page of 64 by 128 pixels."""
    picture(folder / page, (64, 128))
    (folder / "sheet.atlas").write(json.dumps({page: regions}))
    return str(folder / "sheet.atlas")


class Sized(object):
    size = (3, 4)


def test_an_image_is_a_group_of_its_own_named_after_its_file(textures, tmpdir):
    assert textures.load_image(picture(tmpdir / "ball.v2.png", (8, 4))) == 0
    assert textures.loaded_textures == [textures.get_texname_from_texkey(0)] == ["ball.v2"]
    assert textures.get_size(0) == textures.get_size_by_name("ball.v2") == textures.get_texture(0).size == (8, 4)
    assert textures.get_uvs(0) == [0, 0, 1, 1]
    assert textures.get_groupkey_from_texkey(0) == 0 and textures.get_texkey_in_group(0, 0)

    with raises(KeyError, ""):
        textures.load_image(picture(tmpdir / "other" / "ball.v2.png", (2, 2)))
    pytest.raises(AttributeError, textures.load_texture, "sizeless", object())
    textures.unload_texture("ball.v2")
    assert textures.load_texture(name=7, texture=Sized()) == 1
    assert textures.loaded_textures == ["7"]

    textures.__init__()
    assert textures.load_texture("7", Sized()) == 0


def test_what_is_not_loaded_is_a_key_error(textures):
    textures.load_texture("only", Sized())
    for key in 1, -1, 0.5, 2**32, "only", None:
        for look_up in textures.get_uvs, textures.get_texture, textures.get_groupkey_from_texkey:
            assert pytest.raises(KeyError, look_up, key).value.args == (key,)
        assert not textures.get_texkey_in_group(key, 0)
    assert textures.get_texture(NO_INDEX) is None and textures.get_groupkey_from_texkey(NO_INDEX) == NO_INDEX
    pytest.raises(KeyError, textures.get_texkey_in_group, 0, NO_INDEX)
    with raises(KeyError, ""):
        textures.unload_texture("missing")
    pytest.raises(TypeError, TextureManager.__new__(TextureManager).get_size, 0)


def test_regions_share_the_group_of_their_page_and_go_with_it(textures, tmpdir):
    textures.load_atlas(atlas(tmpdir, "art/page.png", {"étoile": [16, 32, 8, 8]}))
    assert [textures.get_texkey_from_name(name) for name in ("page.png", "étoile")] == [0, 1]
    assert (textures.get_uvs(1), textures.get_size(1)) == ([0.25, 0.75, 0.375, 0.6875], (8, 8))
    assert textures.get_groupkey_from_texkey(1) == 0 and textures.get_texkey_in_group(1, 0)
    assert textures.get_texture_by_name("page.png").size == (64, 128)
    for refused in textures.get_texture_by_name, textures.unload_texture:
        assert pytest.raises(KeyError, refused, "étoile").value.args == (1,)
    pytest.raises(KeyError, textures.load_atlas, str(tmpdir / "sheet.atlas"))

    textures.unload_texture("page.png")
    assert textures.loaded_textures == []
    pytest.raises(KeyError, textures.get_uvs, 1)


@pytest.mark.parametrize("first, second, left", [("a.png", "b.png", ["b.png", "star"]), ("b.png", "a.png", ["a.png"])])
def test_pages_that_share_a_region_name_unload_in_either_order(textures, tmpdir, first, second, left):
    for page in "a.png", "b.png":
        textures.load_atlas(atlas(tmpdir, page, {"star": [0, 0, 1, 1]}))
    assert textures.get_texkey_from_name("star") == 3 and textures.get_texname_from_texkey(1) == "star"
    textures.unload_texture(first)
    assert sorted(textures.loaded_textures) == left
    textures.unload_texture(second)
    assert textures.loaded_textures == []


@pytest.mark.parametrize("region, error", [([0, 0, 1], ValueError), (["0", "0", "1", "1"], TypeError)])
def test_a_region_that_fails_stores_nothing(textures, tmpdir, region, error):
    textures.load_texture("star", Sized())
    pytest.raises(error, textures.load_atlas, atlas(tmpdir, "page.png", {"star": region}))
    assert textures.get_texkey_from_name("star") == 0
    pytest.raises(KeyError, textures.get_size, 2)
    assert textures.load_texture("next", Sized()) == 2


def test_the_uvs_of_an_atlas_from_kivys_tool_frame_the_right_pixels(textures, tmpdir):
    from kivy.atlas import Atlas
    from kivy.graphics import Fbo, Rectangle

    colours = {"red": (255, 0, 0, 255), "green": (0, 255, 0, 255), "blue": (0, 0, 255, 255)}
    sources = []
    for name, colour in colours.items():
        image = Image.new("RGBA", (40, 20), colour)
        image.paste((255, 255, 255, 255), (0, 0, 40, 10))
        sources.append(str(tmpdir / (name + ".png")))
        image.save(sources[-1])
    textures.load_atlas(Atlas.create(str(tmpdir / "made"), sources, 64)[0])
    assert sorted(textures.loaded_textures) == ["blue", "green", "made-0.png", "made-1.png", "red"]

    for name, colour in colours.items():
        key = textures.get_texkey_from_name(name)
        left, bottom, right, top = textures.get_uvs(key)
        target = Fbo(size=textures.get_size(key))
        with target:
            quad = Rectangle(size=target.size, texture=textures.get_texture(textures.get_groupkey_from_texkey(key)))
        quad.tex_coords = left, bottom, right, bottom, right, top, left, top
        target.draw()
        assert bytearray(target.pixels) == bytearray(colour * 400 + (255, 255, 255, 255) * 400)


def test_a_subclass_sees_each_page_and_is_collected_with_its_textures(window, tmpdir):
    class Prefixing(TextureManager):
        def load_texture(self, name, texture):
            stand_in = Sized()
            stand_in.owner = self
            return TextureManager.load_texture(self, "my " + name, stand_in)

    textures = Prefixing()
    textures.load_atlas(atlas(tmpdir, "page.png", {"star": [0, 0, 1, 1]}))
    assert sorted(textures.loaded_textures) == ["my page.png", "star"]
    gone = weakref.ref(textures)
    del textures
    gc.collect()
    assert gone() is None
