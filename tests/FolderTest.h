// A test fixture with a fresh, empty folder of its own in the system's
// temporary folder, removed with everything in it after the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("tintwheel-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(++counter));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directory(folder_);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A fresh, empty folder per case of a table.
    std::filesystem::path CaseFolder(const std::string& name)
    {
        const std::filesystem::path path = folder_ / name;
        std::filesystem::create_directory(path);
        return path;
    }

    std::filesystem::path folder_;
};
