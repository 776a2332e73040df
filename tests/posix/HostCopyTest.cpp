/*
 * Copies bytes between open file descriptors with CopyContent and compares the target with the
 * source. Sources are regular files and pipes, from one byte to 3 MiB, and one target refuses
 * writing. The helpers use plain host calls, so the results are checked without the code under
 * test.
 */
#include "platform/posix/files/HostCopy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace {

// A host folder of its own for each test, removed at the end.
struct HostFolder {
    HostFolder()
    {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char name[] = "/tmp/tavrin-hostcopy-XXXXXX";
        path = mkdtemp(name);
    }
    ~HostFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

// The first term repeats every 256 bytes and the second adds one every 4099, so that data from the
// wrong offset can be told apart: byte 3 is 137, but byte 4099, sixteen periods later, is 138.
std::string Content(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t at = 0; at < size; ++at)
        bytes[at] = static_cast<char>(at * 131 + at / 4099);
    return bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path)
{
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY);
    char buffer[65536];
    for (ssize_t got; fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(got));
    if (fd >= 0)
        close(fd);
    return bytes;
}

void WriteAll(int fd, const std::string& bytes)
{
    // write may take fewer bytes than it is given, so the loop goes on from what was accepted.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(put, 0);
        done += static_cast<size_t>(put);
    }
}

}  // namespace

// Each way the host offers gives the same bytes: a regular file (a clone or
// an in-kernel copy), and a pipe, which only plain reads can copy.
TEST(HostCopy, EveryKindOfSourceGivesTheSameBytes)
{
    HostFolder folder;
    for (size_t size : {size_t{1}, size_t{4096}, size_t{3} << 20}) {
        const std::string bytes = Content(size);
        const std::string source = folder.path + "/source", target = folder.path + "/target";
        int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        WriteAll(fd, bytes);
        close(fd);

        int in = open(source.c_str(), O_RDONLY);
        int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        struct stat st;
        fstat(in, &st);
        EXPECT_TRUE(platform::posix::CopyContent(in, out, st.st_size, st.st_dev)) << size;
        close(in), close(out);
        EXPECT_TRUE(ReadAll(target) == bytes) << "file of " << size;

        int ends[2];
        ASSERT_EQ(0, pipe(ends));
        // A pipe holds far less than 3 MiB, so writing has to run beside the copy or it would
        // block forever. Closing the end afterwards gives the reader its end of file.
        std::thread writer([&] { WriteAll(ends[1], bytes); close(ends[1]); });
        // Emptied first, because the target still holds the same bytes from the file copy and
        // would match even if nothing were copied.
        out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_TRUE(platform::posix::CopyContent(ends[0], out, static_cast<off_t>(size), 0)) << size;
        writer.join();
        close(ends[0]), close(out);
        EXPECT_TRUE(ReadAll(target) == bytes) << "pipe of " << size;
    }
}

// A target that cannot be written fails the copy, whichever way is tried last.
TEST(HostCopy, AnUnwritableTargetFails)
{
    HostFolder folder;
    const std::string source = folder.path + "/source", target = folder.path + "/target";
    int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    WriteAll(fd, Content(10000));
    close(fd);
    // Created here because the read-only open below does not create it.
    close(open(target.c_str(), O_WRONLY | O_CREAT, 0644));
    int in = open(source.c_str(), O_RDONLY);
    int out = open(target.c_str(), O_RDONLY);  // opened for reading only
    struct stat st;
    fstat(in, &st);
    EXPECT_FALSE(platform::posix::CopyContent(in, out, st.st_size, st.st_dev));
    close(in), close(out);
    EXPECT_EQ("", ReadAll(target));
}
