/*
 * Lists the source's attribute names into one buffer, filters them one by one and sets each kept
 * value on the descriptor, stopping at the first that cannot be carried, with the earlier ones
 * already set.
 */
#include "carried_attributes.h"

#include <cerrno>
#include <string>
#include <string_view>

#include "system_calls.h"

namespace kvzdll {
namespace {

bool Carried(std::string_view name) { return name.starts_with("user.") || name == "system.posix_acl_access"; }

// The whole of what get answers, asked again while it grows between the size and the read.
template <typename Get>
ssize_t GetAll(std::string& into, Get get) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size <= 0) return size;
        into.resize(static_cast<std::size_t>(size));
        const ssize_t got = get(into.data(), into.size());
        if (got >= 0) {
            // The answer may have shrunk since its size was asked: without this cut a value would
            // gain trailing NULs.
            into.resize(static_cast<std::size_t>(got));
            return got;
        }
        if (errno != ERANGE) return -1;
    }
}

}  // namespace

int CarryAttributes(const char* path, int fd) {
    std::string names;
    const ssize_t listed = GetAll(
        names, [path](char* into, std::size_t size) { return systemCalls.llistxattr(path, into, size); });
    if (listed < 0) return errno == ENOTSUP ? 0 : -1;
    std::string value;
    for (std::size_t start = 0; start < names.size();) {
        const std::string name = names.c_str() + start;  // the names are NUL-terminated
        // For "user.a" and "user.bc" the list is 15 bytes long: start goes from 0 to 7 to 15,
        // which ends the loop.
        start += name.size() + 1;
        if (!Carried(name)) continue;
        // GetAll leaves the buffer alone when the size is 0, so an empty attribute would otherwise
        // get the previous one's value.
        value.clear();
        const ssize_t size = GetAll(value, [path, &name](char* into, std::size_t capacity) {
            return systemCalls.lgetxattr(path, name.c_str(), into, capacity);
        });
        if (size < 0 && errno == ENODATA) continue;  // removed since it was listed
        if (size < 0 || systemCalls.fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return -1;
    }
    return 0;
}

}  // namespace kvzdll
