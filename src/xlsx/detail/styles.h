// The cell formats of a workbook. A cell names its format by position.
#pragma once

#include <map>

#include "xlsx/detail/xml.h"

namespace vantelo::xlsx::detail {

class Styles {
public:
    // `root` is empty for a workbook without styles, in which nothing is a date and nothing can be bold.
    explicit Styles(Node root);

    bool shows_date(size_t style) const { return style < shows_date_.size() && shows_date_[style]; }
    // The same format with a bold font, added when needed.
    size_t bold_variant(size_t style);
    bool changed() const { return !bold_variants_.empty(); }

private:
    Node root_;
    std::vector<bool> shows_date_;
    std::map<size_t, size_t> bold_variants_;
};

}  // namespace vantelo::xlsx::detail
