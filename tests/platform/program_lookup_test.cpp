/*
 * Checks the order in which find_program tries directories, and what it refuses or passes through.
 * A LookupSetup builds fresh directories, points PATH and the current directory at them, and
 * plants small scripts under one shared name. The tests then set TESK_EXEC_PATH, plant, and
 * compare the path found with the one expected. The environment and current directory belong to
 * the whole process, so each test makes its setup first and settles TESK_EXEC_PATH before looking
 * anything up.
 */
#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/child_process.hpp"
#include "platform/program_path.hpp"

namespace fs = std::filesystem;

// This test runs from a bin directory of its own, so that it may plant programs
// beside itself and in the helper directory found relative to it.

namespace {

// The first five stand in the order the search is expected to try them; current must not be
// searched.
enum class Place { exec_path_first, exec_path_second, helper, own, search_path, current };

struct Places {
    fs::path exec_path_first, exec_path_second, helper, own, search_path, current;

    const fs::path& at(Place place) const
    {
        switch (place) {
        case Place::exec_path_first: return exec_path_first;
        case Place::exec_path_second: return exec_path_second;
        case Place::helper: return helper;
        case Place::own: return own;
        case Place::search_path: return search_path;
        case Place::current: return current;
        }
        // Reached only by a value outside the enumerators, since each of them returns above.
        return current;
    }
};

fs::path own_directory()
{
    std::array<char, 4096> path{};
    EXPECT_TRUE(running_program_path(path));
    return fs::path(path.data()).parent_path();
}

// Directories for one test; the name planted is unique to this process.
struct LookupSetup {
    Places places;
    std::string name;
    std::vector<fs::path> planted;

    LookupSetup()
    {
        const fs::path root = fs::temp_directory_path() / ("tesk-lookup-" + std::to_string(getpid()));
        fs::remove_all(root);
        // Filled by position, so this order must match the fields of Places. The helper and own
        // directories lie relative to the test program, not under root.
        places = {root / "first", root / "second", own_directory() / TESK_HELPER_FROM_BIN, own_directory(),
                  root / "path", root / "current"};
        // The own directory is left out: the program is running from it, so it exists.
        for (const fs::path* dir : {&places.exec_path_first, &places.exec_path_second, &places.helper,
                                    &places.search_path, &places.current})
            fs::create_directories(*dir);
        name = "tesk-lookup-probe-" + std::to_string(getpid());
        fs::current_path(places.current);
        // After search_path come an empty entry, "." and "relative". The first two conventionally
        // mean the current directory, so a lookup that honoured them would find a file planted
        // there.
        setenv("PATH", (places.search_path.string() + "::.:relative").c_str(), 1);
    }

    ~LookupSetup()
    {
        // Files in the helper and own directories are outside root, so removing root would leave
        // them for later tests to find.
        for (const fs::path& file : planted)
            fs::remove_all(file);
        // Step out first, as the current directory is inside the tree about to be removed.
        fs::current_path("/");
        fs::remove_all(places.exec_path_first.parent_path());
    }

    void plant(Place place, bool executable = true)
    {
        const fs::path file = places.at(place) / name;
        std::ofstream(file) << "#!/bin/sh\n";
        // The mode is 0700 or 0600; without an execute bit even root may not run the file.
        fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        planted.push_back(file);
    }

    void plant_directory(Place place)
    {
        fs::create_directories(places.at(place) / name);
        planted.push_back(places.at(place) / name);
    }

    void use_exec_path() const
    {
        setenv("TESK_EXEC_PATH", (places.exec_path_first.string() + ":" + places.exec_path_second.string()).c_str(), 1);
    }

    std::string found() const
    {
        std::array<char, 4096> path{};
        // "(none)" cannot equal an expected path, so a failed lookup shows plainly in a
        // comparison.
        if (!find_program(name, path))
            return "(none)";
        EXPECT_NE(path[0], '\0');
        return path.data();
    }

    // Compared as text: another spelling of the same file would not match.
    std::string expected(Place place) const { return (places.at(place) / name).string(); }
};

struct LookupCase {
    const char* what;
    bool exec_path_set;
    std::vector<Place> planted;
    Place expected;
};

}  // namespace

TEST(ProgramLookupTest, SearchesInOrderAndNeverTheCurrentDirectory)
{
    using enum Place;
    const std::vector<LookupCase> cases{
        {"first TESK_EXEC_PATH entry wins", true, {exec_path_first, exec_path_second, helper, own, search_path}, exec_path_first},
        {"second TESK_EXEC_PATH entry", true, {exec_path_second, helper, own, search_path}, exec_path_second},
        {"helper directory after TESK_EXEC_PATH", true, {helper, own, search_path}, helper},
        {"helper directory without TESK_EXEC_PATH", false, {exec_path_first, helper, own, search_path}, helper},
        {"own directory before PATH", false, {own, search_path}, own},
        {"PATH last", true, {search_path, current}, search_path},
    };
    for (const LookupCase& c : cases) {
        LookupSetup setup;
        // Unset explicitly, because a value from an earlier case stays in the environment.
        if (c.exec_path_set)
            setup.use_exec_path();
        else
            unsetenv("TESK_EXEC_PATH");
        for (Place place : c.planted)
            setup.plant(place);
        EXPECT_EQ(setup.found(), setup.expected(c.expected)) << c.what;
    }
}

// A TESK_EXEC_PATH without the program, or empty, still leaves the helper
// directory in front of the program's own directory and PATH.
TEST(ProgramLookupTest, ExecPathWithoutTheProgramFallsBackToTheHelperDirectory)
{
    for (const char* exec_path : {"", ":", "/no/such/directory"}) {
        LookupSetup setup;
        setenv("TESK_EXEC_PATH", exec_path, 1);
        setup.plant(Place::helper);
        setup.plant(Place::own);
        setup.plant(Place::search_path);
        EXPECT_EQ(setup.found(), setup.expected(Place::helper)) << "TESK_EXEC_PATH=" << exec_path;
    }
}

TEST(ProgramLookupTest, CurrentDirectoryIsNotSearchedEvenThroughEmptyOrRelativeEntries)
{
    LookupSetup setup;
    setenv("TESK_EXEC_PATH", ":.:current", 1);
    setup.plant(Place::current);
    EXPECT_EQ(setup.found(), "(none)");
}

TEST(ProgramLookupTest, PassesOverFilesThatCannotRun)
{
    LookupSetup setup;
    setup.use_exec_path();
    setup.plant(Place::exec_path_first, false);
    // A directory normally has execute bits, so checking those alone would accept it.
    setup.plant_directory(Place::exec_path_second);
    setup.plant(Place::search_path);
    EXPECT_EQ(setup.found(), setup.expected(Place::search_path));
}

TEST(ProgramLookupTest, NameWithASlashIsTakenAsItStands)
{
    LookupSetup setup;
    setup.use_exec_path();
    setup.plant(Place::exec_path_first);
    std::array<char, 64> path{};
    // No "sub" directory is made, so success shows that a name with a slash is not looked up on
    // disk.
    ASSERT_TRUE(find_program("sub/" + setup.name, path));
    EXPECT_EQ(std::string(path.data()), "sub/" + setup.name);
}

TEST(ProgramLookupTest, FailsWhenTheResultDoesNotFit)
{
    LookupSetup setup;
    setup.use_exec_path();
    setup.plant(Place::exec_path_first);
    // Starts as 'x' so that the check for '\0' proves the failed call emptied the result.
    // "a/long/path" needs 12 bytes with its terminator, against 8 here.
    std::array<char, 8> path{'x'};
    EXPECT_FALSE(find_program(setup.name, path));
    EXPECT_EQ(path[0], '\0');
    EXPECT_FALSE(find_program("a/long/path", path));
    EXPECT_FALSE(find_program("", path));
}

TEST(ProgramLookupTest, FoundProgramRuns)
{
    LookupSetup setup;
    setup.use_exec_path();
    // Written by hand for its exit status and not listed in planted; it goes when root is removed.
    const fs::path file = setup.places.exec_path_second / setup.name;
    std::ofstream(file) << "#!/bin/sh\nexit 7\n";
    fs::permissions(file, fs::perms::owner_all);
    const std::array<std::string_view, 1> arguments{setup.name};
    EXPECT_EQ(run_program(arguments), 7);
}
