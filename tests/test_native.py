import pytest

import native_tests


@pytest.mark.parametrize("suite", native_tests.suites())
def test_googletest_suite(suite, window):
    assert native_tests.run(suite)
