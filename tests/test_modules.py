import os
import re
import shutil
from multiprocessing.pool import ThreadPool

import plovix_core
from support import ROOT, run_python

PACKAGES = os.path.dirname(os.path.dirname(plovix_core.__file__))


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
    assert "plovix_core.memory_handlers.pool" in modules
    workers = ThreadPool(4)
    workers.map(lambda module: run_python("-c", IMPORT_AND_CONSTRUCT.format(module)), modules)
    workers.close()


def test_a_module_built_from_other_headers_is_refused(tmpdir):
    shutil.copytree(os.path.join(PACKAGES, "plovix_core"), str(tmpdir / "plovix_core"))
    with open(os.path.join(PACKAGES, "..", "generated", "header_digest.hpp")) as header:
        digest = header.read().split('"')[1].encode()
    stub = tmpdir / "plovix_core" / "memory_handlers" / "pool.so"
    stub.write_binary(stub.read_binary().replace(digest, b"0" * len(digest)))

    attempt = "try:\n import plovix_core.memory_handlers.pool\nexcept ImportError as error:\n print(error)"
    assert "built from other Plovix headers" in run_python("-c", attempt, cwd=str(tmpdir))
