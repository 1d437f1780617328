// The module `native_tests`: runs the GoogleTest cases for pytest, and holds the sample classes of the binding tests.

#include <gtest/gtest.h>

#include "python/bind.hpp"

namespace plovix {

void bind_samples(py::Module& module);
void bind_drifter(py::Module& module);

namespace {

py::List suites() {
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    const py::List names;
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        names.append(all.GetTestSuite(i)->name());
    }
    return names;
}

bool run(const py::Str& suite) {
    GTEST_FLAG_SET(filter, std::string(suite.view()) + ".*");
    return RUN_ALL_TESTS() == 0;
}

}  // namespace

namespace modules {

void native_tests(py::Module& module) {
    GTEST_FLAG_SET(brief, true);
    testing::InitGoogleTest();
    module.def("suites", suites).def("run", run, {"suite"});
    bind_samples(module);
    bind_drifter(module);
}

}  // namespace modules
}  // namespace plovix
