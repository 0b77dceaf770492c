// The include files of a page run, written into the page's own folder, which
// the page's script keeps (Module.pageFolder in page.js): the module has no
// file system of its own. The core's include files take these calls in place
// of open, write and close (include_file.cpp); the folder never refuses one.

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstddef>

EM_JS(int, page_folder_open, (const char* name), { return Module.pageFolder.open(UTF8ToString(name)); });
EM_JS(void, page_folder_write, (int fd, const char* data, int size),
    { Module.pageFolder.write(fd, HEAPU8.slice(data, data + size)); });
EM_JS(void, page_folder_close, (int fd), { Module.pageFolder.close(fd); });

extern "C" {

int gatecalc_host_open_for_writing(const char* name)
{
    return page_folder_open(name);
}

long gatecalc_host_write(int fd, const char* data, std::size_t size)
{
    page_folder_write(fd, data, static_cast<int>(size));
    return static_cast<long>(size);
}

int gatecalc_host_close(int fd)
{
    page_folder_close(fd);
    return 0;
}
}
