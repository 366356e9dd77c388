#pragma once
// Names of threads as the log shows them. A thread has a name when it was given one, through
// setCurrent here or through the kernel's thread name; a kernel name that merely repeats the
// process's own name (what every unnamed thread inherits) does not count.

#include <string>

namespace KMThreadName {

// Names the calling thread; the kernel keeps its first 15 bytes, this library the whole name.
void setCurrent(const std::string& name);
// The calling thread's name, or an empty text when it has none.
std::string current();

} // namespace KMThreadName
