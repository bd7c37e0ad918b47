// The source of chance that code is handed, so that tests can seed or replace it. Not for secrets.
#pragma once

#include <QString>
#include <cstdint>
#include <iterator>
#include <memory>

namespace vantelo {

class Random {
public:
    // Seeded by the operating system.
    Random();
    explicit Random(std::uint32_t seed);
    virtual ~Random();

    // In [0, 1). Everything else derives from it. Any thread may call it.
    virtual double fraction();

    // Both ends included.
    int between(int lowest, int highest);
    double uniform(double lowest, double highest) { return lowest + fraction() * (highest - lowest); }

    template <typename List>
    void shuffle(List& items) {
        for (int last = static_cast<int>(std::size(items)) - 1; last > 0; --last) {
            std::iter_swap(items.begin() + last, items.begin() + between(0, last));
        }
    }

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

Random& system_random();

// The 32 lower-case hexadecimal digits of a random UUID.
QString random_hex_id();

}  // namespace vantelo
