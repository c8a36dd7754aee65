#pragma once

namespace vandrel::test
{
/** True in the AddressSanitizer build. Its allocator keeps freed blocks in a
    quarantine and adds shadow memory, so what a test measures of the
    process's own memory means nothing there. */
constexpr bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

/** True in a ThreadSanitizer build, whose shadow memory takes address space. */
constexpr bool underThreadSanitizer()
{
#if defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    return true;
#endif
#endif
    return false;
}
} // namespace vandrel::test
