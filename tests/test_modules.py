import os
import re
import shutil
from multiprocessing.pool import ThreadPool

import pytest

import plovix_core
from support import ROOT, run_python

PACKAGES = os.path.dirname(os.path.dirname(plovix_core.__file__))


MODULES = [
    "plovix_core." + name
    for name in """
    memory_handlers.bytestore memory_handlers.block memory_handlers.pool memory_handlers.zone memory_handlers.regionslab
    memory_handlers.indexing memory_handlers.utils memory_handlers.tests uix.panelnode uix.stagepanes
    managers.host_registry managers.id_ledger managers.asset_depots entity arenacore systems.comphost
    systems.pooledcomphost systems.placement_units systems.turn_units systems.size_units systems.tint_units
    systems.fieldplan systems.renderers systems.camerarig rendering.attrib_layouts rendering.model
    rendering.attrib_layout rendering.gpubank rendering.cycle_records rendering.facetset rendering.batching
    rendering.errprobe""".split()
] + ["plovix_particles." + name for name in "particle spark_layouts spark_painters emitter".split()]


# No window is open yet, and Kivy crashes if its graphics are used without one.
IMPORT_AND_CONSTRUCT = """
import {0} as module
for cls in list(vars(module).values()):
    if isinstance(cls, type) and cls.__module__ == module.__name__:
        try:
            cls()
        except TypeError:
            pass
"""


def test_every_module_can_be_imported_and_used_first():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as table:
        modules = re.findall(r"^ +(plovix_\w+\.[\w.]+)$", table.read(), re.MULTILINE)
    assert sorted(modules) == sorted(MODULES)
    workers = ThreadPool(4)
    workers.map(lambda module: run_python("-c", IMPORT_AND_CONSTRUCT.format(module)), modules)
    workers.close()


@pytest.mark.parametrize("first", ["plovix_core.arenacore", "plovix_core.systems.comphost"])
def test_the_world_and_the_system_base_load_in_either_order(first):
    game = """
import {}
from plovix_core import arenacore
from plovix_core.systems import comphost
world = arenacore.ArenaCore()
world.add_system(comphost.CompHost(system_id="a"))
world.allocate()
print("debug is %s and %s, a is system %d" % (arenacore.debug, comphost.debug, world.host_registry["a"].system_index))
"""
    assert "debug is False and False, a is system 0" in run_python("-c", game.format(first))


@pytest.mark.parametrize(
    "stale_file, module",
    [
        ("plovix_core/memory_handlers/pool.so", "plovix_core.memory_handlers.pool"),
        ("plovix_particles/libplovix_particles.so", "plovix_particles.emitter"),
    ],
)
def test_a_module_or_library_built_from_other_headers_is_refused(tmpdir, stale_file, module):
    for package in ("plovix_core", "plovix_particles"):
        shutil.copytree(os.path.join(PACKAGES, package), str(tmpdir / package))
    with open(os.path.join(PACKAGES, "..", "generated", "header_digest.hpp")) as header:
        digest = header.read().split('"')[1].encode()
    stale = tmpdir / stale_file
    stale.write_binary(stale.read_binary().replace(digest, b"0" * len(digest)))

    attempt = "try:\n import {}\nexcept ImportError as error:\n print(error)".format(module)
    assert "built from other Plovix headers" in run_python("-c", attempt, cwd=str(tmpdir))


def one_of_each():
    from plovix_core.managers.asset_depots import ModelManager, TextureManager
    from plovix_core.managers.host_registry import HostRegistry, SystemConfig
    from plovix_core.rendering.model import get_test_model
    from plovix_core.systems.camerarig import CameraRig
    from plovix_core.systems.comphost import CompHost
    from plovix_core.systems.placement_units import PositionSystem2D
    from plovix_core.systems.pooledcomphost import PooledCompHost
    from plovix_core.systems.size_units import ScaleSystem2D
    from plovix_core.systems.tint_units import ColorSystem
    from plovix_core.systems.turn_units import RotateSystem2D
    from plovix_core.uix.panelnode import PanelNode
    from plovix_particles.emitter import EmitterSystem

    yield PanelNode(), "remove_widget on_touch_down on_touch_move on_touch_up collide_widget"
    yield CameraRig(), "add_widget remove_widget"
    yield HostRegistry(), "set_system_count remove_system configure_system_allocation get_system_config_dict"
    yield SystemConfig(), "get_config_dict"
    yield CompHost(), "update _update get_component clear_component remove_component"
    yield PooledCompHost(), "get_component"
    for system in PositionSystem2D, RotateSystem2D, ScaleSystem2D, ColorSystem:
        yield system(), "clear_component"
    yield get_test_model(), "copy_vertex_model"
    yield TextureManager(), "load_image load_atlas unload_texture get_texkey_from_name get_texname_from_texkey"
    yield TextureManager(), "get_size get_size_by_name get_uvs get_texture get_texture_by_name get_groupkey_from_texkey"
    yield ModelManager(), "unload_model"
    yield EmitterSystem(), "create_effect flatten_effect_to_dict load_effect"


def test_operations_of_one_positional_argument_refuse_it_by_keyword(window):
    refused = "{}() got some positional-only arguments passed as keyword arguments: '{}'"
    for owner, names in one_of_each():
        for name in names.split():
            method = getattr(owner, name)
            signature = method.__doc__.split("\n")[0]  # name(parameter, /)
            parameter = signature[len(name) + 1 : -1].split(",")[0]
            with pytest.raises(TypeError) as caught:
                method(**{parameter: None})
            assert str(caught.value) == refused.format(name, parameter)

    from plovix_core.managers.asset_depots import texture_manager

    with pytest.raises(KeyError):
        texture_manager.get_texkey_in_group(tex_key=0, group_key=12345)
