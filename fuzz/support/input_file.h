// Hands a fuzzer's bytes to readers that take a path: one file per process, rewritten for every input.
#pragma once

#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace vantelo::fuzz {

// A folder of its own under the temporary folder, removed when the process ends.
const QString& scratch_folder();

// Returns the path of `name` in the scratch folder, holding exactly `data`.
QString write_input(const QString& name, const uint8_t* data, size_t size);

// Empties the scratch folder but for the files named in `keep`.
void clear_scratch(const QStringList& keep = {});

}  // namespace vantelo::fuzz
