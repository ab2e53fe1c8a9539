#include "tests/support/recorded_sleeps.h"

#include <sqlite3.h>

#include <stdexcept>

namespace testing_support {
namespace {

struct Layer {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    qint64 sleptMicro = 0;
    bool alive = false;
};
Layer& layer() {
    static Layer l;
    return l;
}

// A connection opened under the layer that outlives it sleeps again.
int recordSleep(sqlite3_vfs*, int micro) {
    Layer& l = layer();
    if (!l.alive) return l.real->xSleep(l.real, micro);
    l.sleptMicro += micro;
    return micro;
}

}  // namespace

RecordedSleeps::RecordedSleeps() {
    Layer& l = layer();
    if (l.alive) throw std::logic_error("one RecordedSleeps at a time");
    l.real = sqlite3_vfs_find(nullptr);
    if (!l.real) throw std::runtime_error("no SQLite file system to wrap");
    // The real file system's own table, its sleep alone replaced: its functions get this table,
    // which carries their own data.
    l.vfs = *l.real;
    l.vfs.pNext = nullptr;
    l.vfs.zName = "tarvelo-recorded-sleeps";
    l.vfs.xSleep = recordSleep;
    l.sleptMicro = 0;
    l.alive = true;
    sqlite3_vfs_register(&l.vfs, 1);
}

RecordedSleeps::~RecordedSleeps() {
    Layer& l = layer();
    sqlite3_vfs_unregister(&l.vfs);
    sqlite3_vfs_register(l.real, 1);
    l.alive = false;
}

double RecordedSleeps::SleptMs() const { return double(layer().sleptMicro) / 1000.0; }

void RecordedSleeps::Forget() { layer().sleptMicro = 0; }

}  // namespace testing_support
