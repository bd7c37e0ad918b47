// The captions and topics that we typed ourselves. The site shows them back, in the editor, the preview and the works
// list, where a caption about "验证码" must not be taken for the site's own demand.
#pragma once

#include <QStringList>

namespace vantelo::creator_page {

class OwnText {
public:
    void add(const QString& caption, const QString& topics);
    QString removed_from(const QString& page_text) const;

private:
    QString line_without(const QString& line) const;

    // Without white space, the longest first.
    QStringList pieces_;
};

}  // namespace vantelo::creator_page
