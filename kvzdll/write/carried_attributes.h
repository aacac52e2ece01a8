#pragma once
// What a replacement carries over from the file it replaces beyond its mode, owner and group.

namespace kvzdll {

// Gives the file open at fd the extended attributes of the file at path (not followed) in the
// user namespace, and its access ACL (system.posix_acl_access), which holds the group's real
// permission: the mode's group bits are then only the ACL's mask. Other namespaces are left to
// the kernel: trusted.* needs privilege, security.* is the security module's own. A file system
// without extended attributes has none to carry. 0, or -1 and errno when one cannot be carried.
int CarryAttributes(const char* path, int fd);

}  // namespace kvzdll
