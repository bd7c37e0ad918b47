#include "base/random.h"

#include <QRandomGenerator>
#include <QUuid>
#include <mutex>

namespace vantelo {

struct Random::Engine {
    std::mutex mutex;
    QRandomGenerator generator;
};

Random::Random() : engine_(new Engine{.generator = QRandomGenerator::securelySeeded()}) {}

Random::Random(std::uint32_t seed) : engine_(new Engine{.generator = QRandomGenerator(seed)}) {}

Random::~Random() = default;

double Random::fraction() {
    const std::lock_guard lock(engine_->mutex);
    return engine_->generator.generateDouble();
}

int Random::between(int lowest, int highest) {
    const qint64 choices = qint64{highest} - lowest + 1;
    return static_cast<int>(lowest + static_cast<qint64>(fraction() * static_cast<double>(choices)));
}

Random& system_random() {
    static Random& random = *new Random;
    return random;
}

QString random_hex_id() {
    return QUuid::createUuid().toString(QUuid::Id128);
}

}  // namespace vantelo
