// The files a run writes beside others' files: the temporary file in a shared
// directory and a text put in place over an older one.
#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/directory_listing.hpp"
#include "platform/file_replacement.hpp"
#include "platform/owned_files.hpp"
#include "platform/owned_handles.hpp"
#include "platform/temporary_file.hpp"
#include "tests/fixture/scratch_directory.hpp"

namespace fs = std::filesystem;

namespace {

// The test's own files, in places of the run's table.
constexpr OwnedFile temporary_file{0};
constexpr OwnedFile work_file{1};

using Name = std::array<char, 4096>;

Name name_of(const fs::path& path)
{
    Name name{};
    path.string().copy(name.data(), name.size() - 1);
    return name;
}

unsigned mode_of(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

void write_and_close(int descriptor, const std::string& text)
{
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(descriptor);
}

// The names in dir other than those the test planted.
std::vector<std::string> new_names(const fs::path& dir, const std::vector<std::string>& planted)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(planted.begin(), planted.end(), name) == planted.end())
            names.push_back(name);
    }
    return names;
}

std::string attribute_of(const fs::path& path, const char* name)
{
    std::array<char, 64> value{};
    const ssize_t size = lgetxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? "" : std::string(value.data(), static_cast<std::size_t>(size));
}

gid_t group_of(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_gid;
}

// The two ways a text is begun: beside what stands at the target (a .LOD), or
// without a name, meeting what stands only when it is put in place (an
// exported text).
struct BeginWay {
    const char* what;
    int (*begin)(OwnedFile work_file, const char* target);
};
constexpr BeginWay begin_ways[] = {
    {"begun beside it", [](OwnedFile work_file, const char* target) { return begin_replacement(work_file, target); }},
    {"begun without a name", [](OwnedFile work_file, const char* target) { return begin_output_file(work_file, target); }},
};

}  // namespace

TEST(TemporaryFileTest, AFreeNameOrALeftOverOfOurOwnIsUsedPrivately)
{
    const fs::path dir = scratch_directory("temporary");
    for (const bool left_over : {false, true}) {
        if (left_over)
            write_whole_file(dir / "tesktmp.$$$", std::string(5000, 'x'));
        Name name = name_of(dir / "tesktmp.$$$");
        write_and_close(create_temporary_file(temporary_file, name, true), "text");
        EXPECT_EQ(fs::path(name.data()), dir / "tesktmp.$$$") << left_over;
        EXPECT_EQ(read_whole_file(dir / "tesktmp.$$$"), "text") << left_over;
        EXPECT_EQ(mode_of(dir / "tesktmp.$$$"), 0600u) << left_over;
        delete_owned_file(temporary_file);
        EXPECT_FALSE(fs::exists(dir / "tesktmp.$$$")) << left_over;
    }
}

TEST(TemporaryFileTest, AnyOtherEntryAtTheNameGivesAFileOfANameOfItsOwn)
{
    const fs::path dir = scratch_directory("temporary");
    write_whole_file(dir / "victim", "precious");
    const fs::path fixed = dir / "tesktmp.$$$";
    struct Planted {
        std::string what;
        void (*plant)(const fs::path& dir, const fs::path& fixed);
    };
    const Planted cases[] = {
        {"symbolic link", [](const fs::path& d, const fs::path& f) { fs::create_symlink(d / "victim", f); }},
        {"dangling link", [](const fs::path& d, const fs::path& f) { fs::create_symlink(d / "nowhere", f); }},
        {"second hard link", [](const fs::path& d, const fs::path& f) { fs::create_hard_link(d / "victim", f); }},
        {"fifo", [](const fs::path&, const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
        {"directory", [](const fs::path&, const fs::path& f) { fs::create_directory(f); }},
        {"the user's own file", [](const fs::path&, const fs::path& f) { write_whole_file(f, "mine"); }},
    };
    for (const Planted& c : cases) {
        c.plant(dir, fixed);
        // The user's own file stands for one that the run cannot use: the document itself.
        const bool usable = c.what != "the user's own file";
        Name name = name_of(fixed);
        write_and_close(create_temporary_file(temporary_file, name, usable), "text");
        const fs::path used = name.data();
        EXPECT_EQ(used.parent_path(), dir) << c.what;
        EXPECT_TRUE(used.filename().string().starts_with("tesktmp.")) << c.what;
        EXPECT_EQ(used.filename().string().size(), std::string("tesktmp.XXXXXX").size()) << c.what;
        EXPECT_EQ(read_whole_file(used), "text") << c.what;
        EXPECT_EQ(mode_of(used), 0600u) << c.what;
        delete_owned_file(temporary_file);
        EXPECT_FALSE(fs::exists(used)) << c.what;
        EXPECT_EQ(read_whole_file(dir / "victim"), "precious") << c.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(fixed))) << c.what;
        fs::remove(fixed);
        EXPECT_EQ(new_names(dir, {"victim"}), std::vector<std::string>{}) << c.what;
    }
}

TEST(TemporaryFileTest, AFileAnotherRunHoldsIsLeftToIt)
{
    const fs::path dir = scratch_directory("temporary");
    const fs::path fixed = dir / "tesktmp.$$$";
    write_whole_file(fixed, "the other run's text");
    const int other_run = open(fixed.c_str(), O_RDONLY);
    ASSERT_EQ(flock(other_run, LOCK_EX | LOCK_NB), 0);
    Name name = name_of(fixed);
    write_and_close(create_temporary_file(temporary_file, name, true), "text");
    EXPECT_NE(fs::path(name.data()), fixed);
    EXPECT_EQ(read_whole_file(fixed), "the other run's text");
    // Our own file stays locked until it is deleted, though its text is closed.
    const int third_run = open(name.data(), O_RDONLY);
    EXPECT_NE(flock(third_run, LOCK_EX | LOCK_NB), 0);
    delete_owned_file(temporary_file);
    EXPECT_EQ(flock(third_run, LOCK_EX | LOCK_NB), 0);
    close(third_run);
    close(other_run);
}

TEST(TemporaryFileTest, ADirectoryThatCannotBeWrittenGivesNoFile)
{
    Name name = name_of(scratch_directory("temporary") / "missing" / "tesktmp.$$$");
    EXPECT_EQ(create_temporary_file(temporary_file, name, true), -1);
    EXPECT_STREQ(owned_file_name(temporary_file), "");
}

TEST(FileReplacementTest, TheTargetChangesOnlyWhenTheTextIsPutInPlace)
{
    const fs::path dir = scratch_directory("replacement");
    const fs::path target = dir / "A.LOD";
    write_whole_file(target, "earlier text");
    const int descriptor = begin_replacement(work_file, target.c_str());
    write_and_close(descriptor, "new text");
    const fs::path work = owned_file_name(work_file);
    EXPECT_EQ(work.parent_path(), dir);
    EXPECT_TRUE(work.filename().string().starts_with(".A.LOD.")) << work;
    EXPECT_EQ(read_whole_file(target), "earlier text");
    // A run that ends here deletes the unfinished text and leaves the target.
    delete_owned_files();
    EXPECT_EQ(new_names(dir, {"A.LOD"}), std::vector<std::string>{});

    write_and_close(begin_replacement(work_file, target.c_str()), "new text");
    ASSERT_TRUE(commit_replacement(work_file, target.c_str()));
    EXPECT_EQ(read_whole_file(target), "new text");
    EXPECT_STREQ(owned_file_name(work_file), "");
    EXPECT_EQ(new_names(dir, {"A.LOD"}), std::vector<std::string>{});
}

TEST(FileReplacementTest, TheEarlierTextIsLeftWithNoNameAndUnchanged)
{
    const fs::path dir = scratch_directory("replacement");
    const fs::path target = dir / "A.LOD";
    write_whole_file(target, "earlier text");
    const int earlier = open(target.c_str(), O_RDONLY);
    ASSERT_GE(earlier, 0);
    write_and_close(begin_replacement(work_file, target.c_str()), "new text");
    ASSERT_TRUE(commit_replacement(work_file, target.c_str()));
    struct stat status {};
    ASSERT_EQ(fstat(earlier, &status), 0);
    EXPECT_EQ(status.st_nlink, 0u);
    std::array<char, 64> bytes{};
    EXPECT_EQ(pread(earlier, bytes.data(), bytes.size(), 0), 12);
    EXPECT_EQ(std::string(bytes.data()), "earlier text");
    close(earlier);
    EXPECT_EQ(read_whole_file(target), "new text");
    EXPECT_EQ(new_names(dir, {"A.LOD"}), std::vector<std::string>{});
}

TEST(FileReplacementTest, ADirectoryMadeAtTheTargetMeanwhileStaysThere)
{
    const fs::path dir = scratch_directory("replacement");
    const fs::path target = dir / "A.LOD";
    write_and_close(begin_replacement(work_file, target.c_str()), "new text");
    const fs::path work = owned_file_name(work_file);
    fs::create_directory(target);
    write_whole_file(target / "inside", "another's");
    EXPECT_FALSE(commit_replacement(work_file, target.c_str()));
    EXPECT_EQ(read_whole_file(target / "inside"), "another's");
    EXPECT_EQ(fs::path(owned_file_name(work_file)), work);
    EXPECT_EQ(read_whole_file(work), "new text");
    delete_owned_file(work_file);
    EXPECT_EQ(new_names(dir, {"A.LOD"}), std::vector<std::string>{});
}

// A new output is written with no name at all and linked in at the target
// when whole; one met by a file made at the target meanwhile replaces it as a
// work file does, or, asked to put it only where nothing stands, leaves it.
TEST(FileReplacementTest, ANewOutputShowsNoNameUntilItIsInPlace)
{
    const fs::path dir = scratch_directory("replacement");
    const fs::path target = dir / "A.txt";
    const mode_t mask = umask(022);
    write_and_close(begin_output_file(work_file, target.c_str()), "new text");
    EXPECT_STREQ(owned_file_name(work_file), "");
    EXPECT_EQ(new_names(dir, {}), std::vector<std::string>{});
    // A run that ends here leaves nothing behind.
    delete_owned_files();
    delete_owned_file(work_file);
    EXPECT_EQ(new_names(dir, {}), std::vector<std::string>{});

    write_and_close(begin_output_file(work_file, target.c_str()), "new text");
    ASSERT_TRUE(commit_new_file(work_file, target.c_str()));
    EXPECT_EQ(read_whole_file(target), "new text");
    EXPECT_EQ(mode_of(target), 0644u);
    EXPECT_EQ(new_names(dir, {"A.txt"}), std::vector<std::string>{});

    fs::remove(target);
    write_and_close(begin_output_file(work_file, target.c_str()), "new text");
    fs::create_symlink(dir / "victim", target);
    errno = 0;
    EXPECT_FALSE(commit_new_file(work_file, target.c_str()));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(fs::is_symlink(target));
    delete_owned_file(work_file);

    fs::remove(target);
    write_and_close(begin_output_file(work_file, target.c_str()), "new text");
    fs::create_symlink(dir / "victim", target);
    ASSERT_TRUE(commit_replacement(work_file, target.c_str()));
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(read_whole_file(target), "new text");
    EXPECT_FALSE(fs::exists(dir / "victim"));
    EXPECT_EQ(new_names(dir, {"A.txt"}), std::vector<std::string>{});

    // Where something stands already, still no name until the text replaces it.
    write_and_close(begin_output_file(work_file, target.c_str()), "newer text");
    EXPECT_STREQ(owned_file_name(work_file), "");
    EXPECT_EQ(new_names(dir, {"A.txt"}), std::vector<std::string>{});
    ASSERT_TRUE(commit_replacement(work_file, target.c_str()));
    EXPECT_EQ(read_whole_file(target), "newer text");
    EXPECT_EQ(new_names(dir, {"A.txt"}), std::vector<std::string>{});
    umask(mask);
}

// A text closed only after its link is linked in through the caller's own
// descriptor, which neither the commit nor a deletion closes: the caller's
// close comes after, whatever route the commit took.
TEST(FileReplacementTest, AnOutputLinkedBeforeItClosesKeepsTheCallersDescriptorOpen)
{
    const fs::path dir = scratch_directory("replacement_linked_first");
    const fs::path target = dir / "A.txt";
    const auto begin = [&] { return begin_output_file(work_file, target.c_str(), AT_FDCWD, TextClosing::after_link); };
    const auto write_text = [](int descriptor, const std::string& text) {
        EXPECT_EQ(write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    struct Route {
        const char* what;
        bool (*commit)(OwnedFile work_file, const char* target);
    };
    const Route routes[] = {
        {"where nothing stands", commit_new_file},
        {"over a text in place", commit_replacement},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        const int descriptor = begin();
        ASSERT_GE(descriptor, 0);
        write_text(descriptor, route.what);
        ASSERT_TRUE(route.commit(work_file, target.c_str()));
        EXPECT_NE(fcntl(descriptor, F_GETFD), -1);
        EXPECT_EQ(close(descriptor), 0);
        EXPECT_EQ(read_whole_file(target), route.what);
        EXPECT_EQ(new_names(dir, {"A.txt"}), std::vector<std::string>{});
    }

    const int descriptor = begin();
    ASSERT_GE(descriptor, 0);
    write_text(descriptor, "dropped text");
    delete_owned_file(work_file);
    EXPECT_NE(fcntl(descriptor, F_GETFD), -1);
    EXPECT_EQ(close(descriptor), 0);
    EXPECT_EQ(read_whole_file(target), "over a text in place");
    EXPECT_EQ(new_names(dir, {"A.txt"}), std::vector<std::string>{});
}

// An output's directory is opened from the output directory one part at a
// time, never through a link; the text is written in the directory opened, so
// that one renamed away and replaced by a link to another's directory
// meanwhile still gets it, and the other's directory gets nothing, not even a
// work file for a moment.
TEST(FileReplacementTest, AnOutputLandsInTheDirectoryOpenedThoughALinkTakesItsName)
{
    const fs::path dir = scratch_directory("replacement_at");
    fs::create_directories(dir / "victims");
    const OwnedDescriptor root(open_made_directory(AT_FDCWD, (dir / "out").string(), true));
    ASSERT_TRUE(root);
    const OwnedDescriptor made(open_made_directory(root.get(), "a/b", false));
    ASSERT_TRUE(made);
    fs::rename(dir / "out/a", dir / "out/moved");
    fs::create_directory_symlink(dir / "victims", dir / "out/a");

    write_and_close(begin_output_file(work_file, "A.txt", made.get()), "new text");
    ASSERT_TRUE(commit_replacement(work_file, "A.txt"));
    EXPECT_EQ(read_whole_file(dir / "out/moved/b/A.txt"), "new text");

    // Over a text in place, under a work name in the directory opened: deleted
    // there on the way out, or put in place there.
    write_and_close(begin_output_file(work_file, "A.txt", made.get()), "newer text");
    EXPECT_TRUE(fs::exists(dir / "out/moved/b" / owned_file_name(work_file)));
    delete_owned_files();
    delete_owned_file(work_file);
    EXPECT_EQ(new_names(dir / "out/moved/b", {"A.txt"}), std::vector<std::string>{});
    write_and_close(begin_output_file(work_file, "A.txt", made.get()), "newer text");
    ASSERT_TRUE(commit_replacement(work_file, "A.txt"));
    EXPECT_EQ(read_whole_file(dir / "out/moved/b/A.txt"), "newer text");
    EXPECT_EQ(new_names(dir / "out/moved/b", {"A.txt"}), std::vector<std::string>{});

    // The link now at the name is refused, as is a file; nothing is made past it.
    for (const char* path : {"a", "a/b", "a/c", "moved/b/A.txt"}) {
        errno = 0;
        EXPECT_EQ(open_made_directory(root.get(), path, false), -1) << path;
        EXPECT_EQ(errno, ENOTDIR) << path;
    }
    EXPECT_TRUE(fs::is_empty(dir / "victims"));
}

TEST(FileReplacementTest, ModesAndLinksAtTheTarget)
{
    const fs::path dir = scratch_directory("replacement");
    write_whole_file(dir / "victim", "precious");
    fs::permissions(dir / "victim", fs::perms(0640));
    const mode_t mask = umask(022);
    struct TargetCase {
        std::string what;
        void (*plant)(const fs::path& dir);
        unsigned mode;
    };
    const TargetCase cases[] = {
        {"nothing", [](const fs::path&) {}, 0644},
        {"our own file, 0604", [](const fs::path& d) { write_whole_file(d / "A.LOD", "old"); fs::permissions(d / "A.LOD", fs::perms(0604)); }, 0604},
        {"a symbolic link", [](const fs::path& d) { fs::create_symlink(d / "victim", d / "A.LOD"); }, 0644},
        {"a dangling link", [](const fs::path& d) { fs::create_symlink(d / "nowhere", d / "A.LOD"); }, 0644},
        {"a second hard link", [](const fs::path& d) { fs::create_hard_link(d / "victim", d / "A.LOD"); }, 0644},
        {"a fifo", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "A.LOD").c_str(), 0600), 0); }, 0644},
    };
    for (const BeginWay& way : begin_ways)
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(way.what);
        c.plant(dir);
        write_and_close(way.begin(work_file, (dir / "A.LOD").c_str()), "new text");
        ASSERT_TRUE(commit_replacement(work_file, (dir / "A.LOD").c_str())) << c.what;
        EXPECT_FALSE(fs::is_symlink(dir / "A.LOD")) << c.what;
        EXPECT_EQ(fs::hard_link_count(dir / "A.LOD"), 1u) << c.what;
        EXPECT_EQ(read_whole_file(dir / "A.LOD"), "new text") << c.what;
        EXPECT_EQ(mode_of(dir / "A.LOD"), c.mode) << c.what;
        EXPECT_EQ(read_whole_file(dir / "victim"), "precious") << c.what;
        EXPECT_EQ(fs::hard_link_count(dir / "victim"), 1u) << c.what;
        EXPECT_FALSE(fs::exists(dir / "nowhere")) << c.what;
        EXPECT_EQ(new_names(dir, {"A.LOD", "victim"}), std::vector<std::string>{}) << c.what;
        fs::remove(dir / "A.LOD");
    }
    umask(mask);
    fs::create_directory(dir / "A.LOD");
    EXPECT_EQ(begin_replacement(work_file, (dir / "A.LOD").c_str()), -1);
    EXPECT_EQ(new_names(dir, {"A.LOD", "victim"}), std::vector<std::string>{});
    // Begun without a name, the text meets the directory when it is put in place.
    write_and_close(begin_output_file(work_file, (dir / "A.LOD").c_str()), "new text");
    errno = 0;
    EXPECT_FALSE(commit_replacement(work_file, (dir / "A.LOD").c_str()));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir / "A.LOD"));
    delete_owned_file(work_file);
    EXPECT_EQ(new_names(dir, {"A.LOD", "victim"}), std::vector<std::string>{});
}

// The user's own file at the target lends the new text its group, ACL and user
// attributes; another user's file lends nothing.
TEST(FileReplacementTest, TheUsersOwnFileLendsWhoMayReadIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to plant files of another group and of another user";
    const fs::path dir = scratch_directory("replacement");
    const fs::path target = dir / "A.LOD";
    constexpr gid_t project = 4242;
    constexpr uid_t someone_else = 4243;
    for (const BeginWay& way : begin_ways) {
        SCOPED_TRACE(way.what);
        // Planted afresh: no default ACL on the directory yet.
        fs::remove(target);
        ASSERT_EQ(std::system(("setfacl -k '" + dir.string() + "' 2>&1").c_str()), 0);
        write_whole_file(target, "old");
        ASSERT_EQ(chown(target.c_str(), static_cast<uid_t>(-1), project), 0);
        const std::string acl_set = "setfacl -m user:nobody:rw-,group::r--,mask::rw-,other::--- '" + target.string() + "' 2>&1";
        if (std::system(acl_set.c_str()) != 0)
            GTEST_SKIP() << "the file system under " << dir << " holds no ACLs";
        if (lsetxattr(target.c_str(), "user.project", "tesk", 4, 0) != 0)
            GTEST_SKIP() << "the file system under " << dir << " holds no user attributes";
        const std::string acl = acl_of(target);
        ASSERT_NE(acl.find("user:nobody:rw-"), std::string::npos) << acl;
        const mode_t mask = umask(022);

        write_and_close(way.begin(work_file, target.c_str()), "new text");
        ASSERT_TRUE(commit_replacement(work_file, target.c_str()));
        EXPECT_EQ(read_whole_file(target), "new text");
        EXPECT_EQ(group_of(target), project);
        EXPECT_EQ(acl_of(target), acl);
        EXPECT_EQ(mode_of(target), 0660u);
        EXPECT_EQ(attribute_of(target, "user.project"), "tesk");

        // Another user's file, of the same group, ACL and attributes: the new text
        // is the run's own, with the umask's permissions and none of the rest.
        ASSERT_EQ(chown(target.c_str(), someone_else, project), 0);
        write_and_close(way.begin(work_file, target.c_str()), "newer text");
        ASSERT_TRUE(commit_replacement(work_file, target.c_str()));
        EXPECT_EQ(read_whole_file(target), "newer text");
        EXPECT_EQ(group_of(target), getegid());
        EXPECT_EQ(acl_of(target), "user::rw-\ngroup::r--\nother::r--\n\n");
        EXPECT_EQ(attribute_of(target, "user.project"), "");

        // The directory's default ACL would give a new file an entry the earlier
        // one, of our own and without an ACL, did not have: the new text has none.
        ASSERT_EQ(chown(target.c_str(), geteuid(), project), 0);
        const std::string default_acl = "setfacl -d -m user:nobody:rw- '" + dir.string() + "' && setfacl -b '" +
                                        target.string() + "' && chmod 0640 '" + target.string() + "'";
        ASSERT_EQ(std::system(default_acl.c_str()), 0);
        write_and_close(way.begin(work_file, target.c_str()), "newest text");
        ASSERT_TRUE(commit_replacement(work_file, target.c_str()));
        EXPECT_EQ(read_whole_file(target), "newest text");
        EXPECT_EQ(acl_of(target), "user::rw-\ngroup::r--\nother::---\n\n");
        EXPECT_EQ(group_of(target), project);
        umask(mask);
    }
    EXPECT_EQ(new_names(dir, {"A.LOD"}), std::vector<std::string>{});
}
