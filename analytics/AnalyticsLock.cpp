#include "AnalyticsLock.h"

namespace quorindal::analytics
{
std::recursive_mutex& getAnalyticsLock()
{
    // Never destroyed: a stop that ends late, or a static destructor, may still take it.
    static auto* lock = new std::recursive_mutex;
    return *lock;
}
} // namespace quorindal::analytics
