import os
import re
import shutil
from multiprocessing.pool import ThreadPool

import plovix_core
from support import ROOT, run_python

PACKAGES = os.path.dirname(os.path.dirname(plovix_core.__file__))


def test_every_module_can_be_imported_first():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as table:
        modules = re.findall(r"^ +(plovix_\w+\.[\w.]+)$", table.read(), re.MULTILINE)
    assert "plovix_core.memory_handlers.pool" in modules
    workers = ThreadPool(4)
    workers.map(lambda module: run_python("-c", "import " + module), modules)
    workers.close()


def test_a_module_built_from_other_headers_is_refused(tmpdir):
    shutil.copytree(os.path.join(PACKAGES, "plovix_core"), str(tmpdir / "plovix_core"))
    with open(os.path.join(PACKAGES, "..", "generated", "header_digest.hpp")) as header:
        digest = header.read().split('"')[1].encode()
    stub = tmpdir / "plovix_core" / "memory_handlers" / "pool.so"
    stub.write_binary(stub.read_binary().replace(digest, b"0" * len(digest)))

    attempt = "try:\n import plovix_core.memory_handlers.pool\nexcept ImportError as error:\n print(error)"
    assert "built from other Plovix headers" in run_python("-c", attempt, cwd=str(tmpdir))
