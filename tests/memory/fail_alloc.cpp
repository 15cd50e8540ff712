// Loaded ahead of the C library (LD_PRELOAD), this stands in front of its
// allocator and makes every allocation fail from the K-th call on, K taken
// from FAIL_ALLOC_FROM (unset or 0: none fails), so that a test can reach
// each allocation of a run in turn. With FAIL_ALLOC_REPORT naming a file, the
// number of calls seen is written there when the program ends, then the
// number of those made before main was entered: they are the C++ runtime's
// start-up allocations (its reserve for throwing an exception when memory
// has run out), and when that reserve is missing and every later allocation
// fails, the runtime can throw nothing at all: no program could end those
// runs other than by std::terminate.
//
// The C library's own entry points do the work, so nothing here allocates,
// and memory from either side may be freed by the other.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* old, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::uint64_t calls = 0;
std::uint64_t calls_before_main = 0;
std::uint64_t fail_from = 0;
bool configured = false;

std::uint64_t parse(const char* text)
{
    std::uint64_t value = 0;
    for (; text != nullptr && *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + static_cast<std::uint64_t>(*text - '0');
    return value;
}

// Counts one call; true when it is to fail.
bool fails()
{
    if (!configured) {
        fail_from = parse(std::getenv("FAIL_ALLOC_FROM"));
        configured = true;
    }
    ++calls;
    if (fail_from == 0 || calls < fail_from) return false;
    errno = ENOMEM;
    return true;
}

// Writes "value<end>" into the tail of text and returns where it starts.
char* put_number(char* end, std::uint64_t value, char last)
{
    *--end = last;
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

[[gnu::destructor]] void report()
{
    const char* path = std::getenv("FAIL_ALLOC_REPORT");
    if (path == nullptr) return;
    std::array<char, 48> text{};
    char* const end = text.data() + text.size();
    char* const start = put_number(put_number(end, calls_before_main, '\n'), calls, ' ');
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    const auto length = static_cast<std::size_t>(end - start);
    if (::write(fd, start, length) != static_cast<ssize_t>(length)) {
        // The driver finds the count missing or short and says so.
    }
    ::close(fd);
}

using main_function = int (*)(int, char**, char**);
main_function program_main = nullptr;

int counting_main(int argc, char** argv, char** envp)
{
    calls_before_main = calls;
    return program_main(argc, argv, envp);
}

} // namespace

extern "C" {

// The C library's start of a program, wrapped to see where main begins.
int __libc_start_main(main_function main, int argc, char** argv, void (*init)(), void (*fini)(), void (*rtld_fini)(),
                      void* stack_end)
{
    using start_function = int (*)(main_function, int, char**, void (*)(), void (*)(), void (*)(), void*);
    const auto next = reinterpret_cast<start_function>(::dlsym(RTLD_NEXT, "__libc_start_main"));
    program_main = main;
    return next(counting_main, argc, argv, init, fini, rtld_fini, stack_end);
}

void* malloc(std::size_t size) { return fails() ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) { return fails() ? nullptr : __libc_calloc(count, size); }

void* realloc(void* old, std::size_t size)
{
    // Shrinking to nothing frees: that is no allocation.
    if (old != nullptr && size == 0) return __libc_realloc(old, 0);
    return fails() ? nullptr : __libc_realloc(old, size);
}

void* reallocarray(void* old, std::size_t count, std::size_t size)
{
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(old, total);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return fails() ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    if (fails()) return ENOMEM;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size) { return memalign(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), size); }

} // extern "C"
