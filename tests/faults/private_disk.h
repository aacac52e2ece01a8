#pragma once
// A small tmpfs of the test's own, for the faults that file modes cannot make for root: a full
// disk, a folder that cannot be written. It is mounted in a mount namespace private to the
// calling process, so that no one else sees it and it goes when the process ends: mount it only
// in a child process (child_process.h).

#include <cstddef>
#include <filesystem>

// Whether this process may make a mount namespace of its own (root may); tried once, in a
// child process.
bool PrivateMountsAllowed();

// Mounts a tmpfs of size bytes on folder, in a new mount namespace of the calling process.
void MountPrivateDisk(const std::filesystem::path& folder, std::size_t size);

// Writes to file until the disk it is on has no room left, not a byte.
void FillDisk(const std::filesystem::path& file);

// Makes the disk mounted on folder read-only, or writable again.
void RemountPrivateDisk(const std::filesystem::path& folder, bool readOnly);
