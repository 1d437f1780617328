import importlib
import json
import os
import re
import shutil
from multiprocessing.pool import ThreadPool

import pytest

import plovix_core
from support import PY2, ROOT, run_python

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


# What each module loads with it: the modules whose classes it uses, and those it binds values from.
LOADS = {
    name.strip(): value.split()
    for name, value in (
        line.split(":")
        for line in """
    block: bytestore
    pool: block bytestore
    zone: block bytestore pool
    regionslab: bytestore
    indexing: block bytestore pool zone
    utils: block bytestore indexing pool zone
    id_ledger: block bytestore comphost entity host_registry indexing panelnode pool pooledcomphost regionslab zone
    entity: block bytestore comphost host_registry indexing panelnode pool pooledcomphost regionslab zone
    comphost: block bytestore host_registry id_ledger indexing panelnode pool zone
    pooledcomphost: block bytestore comphost host_registry indexing panelnode pool regionslab zone
    placement_units: block bytestore comphost indexing panelnode pool pooledcomphost regionslab zone
    turn_units: block bytestore comphost indexing panelnode pool pooledcomphost regionslab zone
    size_units: block bytestore comphost indexing panelnode pool pooledcomphost regionslab zone
    tint_units: block bytestore comphost indexing panelnode pool pooledcomphost regionslab zone
    fieldplan: comphost panelnode
    model: attrib_layouts block bytestore
    asset_depots: attrib_layouts block bytestore model
    arenacore: asset_depots attrib_layouts block bytestore comphost entity host_registry id_ledger indexing panelnode
        placement_units pool pooledcomphost regionslab utils zone
    attrib_layout: errprobe
    gpubank: attrib_layout block bytestore errprobe
    cycle_records: attrib_layout block bytestore gpubank
    facetset: attrib_layout batching block bytestore comphost cycle_records gpubank indexing panelnode pool
        pooledcomphost regionslab zone
    batching: attrib_layout block bytestore comphost cycle_records errprobe facetset gpubank indexing panelnode pool
        pooledcomphost regionslab zone
    renderers: asset_depots attrib_layout attrib_layouts batching block bytestore comphost cycle_records entity
        errprobe facetset gpubank host_registry indexing model panelnode placement_units pool pooledcomphost regionslab
        size_units tint_units turn_units zone
    camerarig: comphost host_registry panelnode
    particle: block bytestore comphost emitter indexing panelnode placement_units pool pooledcomphost regionslab
        size_units tint_units turn_units zone
    spark_layouts: attrib_layouts
    spark_painters: attrib_layout attrib_layouts batching block bytestore comphost cycle_records facetset gpubank
        indexing model panelnode placement_units pool pooledcomphost regionslab renderers size_units tint_units
        turn_units zone
    emitter: block bytestore comphost entity host_registry indexing panelnode particle placement_units pool
        pooledcomphost regionslab turn_units zone
    tests: block bytestore indexing pool utils zone
    """.replace("\n        ", " ")
        .strip()
        .splitlines()
    )
}

# The names under which Kivy's Factory knows each module's classes.
FACTORY_NAMES = {
    "panelnode": ["PanelNode"],
    "stagepanes": ["GameScreenManager", "GameScreen"],
    "comphost": ["CompHost"],
    "placement_units": ["PositionSystem2D"],
    "turn_units": ["RotateSystem2D"],
    "size_units": ["ScaleSystem2D"],
    "tint_units": ["ColorSystem"],
    "fieldplan": ["FieldPlan"],
    "arenacore": ["ArenaCore"],
    "renderers": ["Renderer", "RotateRenderer", "ColorRenderer"],
    "camerarig": ["CameraRig"],
    "particle": ["ParticleSystem"],
    "spark_painters": ["ParticleRenderer"],
    "emitter": ["EmitterSystem"],
}

# Tells what importing the module alone made known, and then makes what it can. No window is open yet, and Kivy
# crashes if its graphics are used without one.
IMPORT_AND_CONSTRUCT = """
import json, sys
import {0} as module
from kivy.factory import Factory
loaded = [name for name in sys.modules if name.startswith("plovix_") and sys.modules[name] is not None]
known = [name for name, entry in Factory.classes.items()
         if entry["cls"] is getattr(sys.modules.get(getattr(entry["cls"], "__module__", "")), name, False)]
print(json.dumps([loaded, known]))
for cls in list(vars(module).values()):
    if isinstance(cls, type) and cls.__module__ == module.__name__:
        try:
            cls()
        except TypeError:
            pass
"""


def short_name(module):
    return module.rsplit(".", 1)[-1]


def test_every_module_can_be_imported_first_and_loads_what_it_uses():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as table:
        modules = re.findall(r"^ +(plovix_\w+\.[\w.]+)$", table.read(), re.MULTILINE)
    assert sorted(modules) == sorted(MODULES)
    workers = ThreadPool(4)
    outputs = workers.map(lambda module: run_python("-c", IMPORT_AND_CONSTRUCT.format(module)), modules)
    workers.close()

    for module, output in zip(modules, outputs):
        loaded, known = json.loads(next(line for line in output.splitlines() if line.startswith("[[")))
        needed = LOADS.get(short_name(module), [])
        assert set(needed) - set(map(short_name, loaded)) == set(), module
        registered = [name for each in needed + [short_name(module)] for name in FACTORY_NAMES.get(each, [])]
        assert set(registered) - set(known) == set(), module


def test_a_layout_file_can_name_the_classes_of_what_the_imported_modules_use():
    game = '''
import plovix_core.arenacore
import plovix_core.systems.renderers
from kivy.lang import Builder
world = Builder.load_string("""
ArenaCore:
    PositionSystem2D:
    RotateSystem2D:
    RotateRenderer:
""")
print(sorted(type(child).__name__ for child in world.children))
'''
    assert "['PositionSystem2D', 'RotateRenderer', 'RotateSystem2D']" in run_python("-c", game)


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
        ("plovix_core/systems/turn_units.so", "plovix_core.systems.renderers"),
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


PROPERTIES = "StringProperty NumericProperty ObjectProperty BooleanProperty ListProperty"
TRANSFORM_BODY = [("kivy.factory", "Factory"), ("kivy.properties", "ObjectProperty NumericProperty StringProperty")]


@pytest.mark.parametrize(
    "module, imported",
    [
        (
            "systems.camerarig",
            [
                ("kivy.properties", PROPERTIES),
                ("kivy.clock", "Clock"),
                ("kivy.vector", "Vector"),
                ("kivy.graphics.transformation", "Matrix"),
                ("kivy.graphics", "RenderContext"),
                ("kivy.factory", "Factory"),
                ("kivy.input.motionevent", "MotionEvent"),
            ],
        ),
        ("systems.placement_units", TRANSFORM_BODY),
        ("systems.turn_units", TRANSFORM_BODY),
        ("systems.size_units", TRANSFORM_BODY),
        ("systems.tint_units", TRANSFORM_BODY),
        (
            "systems.fieldplan",
            [
                ("kivy.core.window", "Window"),
                ("kivy.factory", "Factory"),
                ("kivy.properties", "StringProperty ListProperty BooleanProperty"),
            ],
        ),
        (
            "arenacore",
            [
                ("kivy.uix.widget", "Widget WidgetException"),
                ("kivy.clock", "Clock"),
                ("kivy.graphics", "RenderContext"),
                ("kivy.logger", "Logger"),
                ("kivy.properties", "StringProperty ObjectProperty DictProperty NumericProperty"),
            ],
        ),
        (
            "plovix_particles.emitter",
            [
                ("kivy.factory", "Factory"),
                ("kivy.properties", PROPERTIES),
                ("os", "path"),
                ("cPickle" if PY2 else "pickle", ""),
            ],
        ),
    ],
)
def test_a_module_holds_the_names_that_its_body_imports(module, imported):
    module = importlib.import_module(module if module.startswith("plovix_") else "plovix_core." + module)
    for source, names in imported:
        source = importlib.import_module(source)
        for name in names.split() or ["pickle"]:
            assert getattr(module, name) is (getattr(source, name) if names else source), name


def test_the_frame_and_batch_modules_give_doctest_nothing():
    from plovix_core.rendering import batching, cycle_records, facetset

    assert [batching.__test__, cycle_records.__test__, facetset.__test__] == [{}, {}, {}]
