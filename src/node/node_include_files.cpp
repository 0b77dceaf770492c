// The include-file calls of a program under node (see node_include_files.js),
// in the form of the POSIX calls they stand in for: -1 with errno set on a
// failure. Linked into every program built with gatecalc_node_program(); the
// core's include files take them where they are linked (include_file.cpp).

#include <cerrno>
#include <cstddef>

extern "C" {
int gatecalc_node_fs_open(const char* name);
int gatecalc_node_fs_write(int fd, const char* data, std::size_t size);
int gatecalc_node_fs_close(int fd);
}

namespace {

int Checked(int result)
{
    if (result >= 0)
        return result;
    errno = -result;
    return -1;
}

} // namespace

extern "C" {

int gatecalc_host_open_for_writing(const char* name)
{
    return Checked(gatecalc_node_fs_open(name));
}

long gatecalc_host_write(int fd, const char* data, std::size_t size)
{
    return Checked(gatecalc_node_fs_write(fd, data, size));
}

int gatecalc_host_close(int fd)
{
    return Checked(gatecalc_node_fs_close(fd));
}
}
