#include "store/captions/caption_file.h"

#include <QTextCodec>

#include "base/path.h"
#include "base/text.h"
#include "platform/files.h"
#include "xlsx/csv.h"
#include "xlsx/workbook.h"

namespace vantelo {
namespace {

using Table = std::vector<QStringList>;

struct Column {
    QString CopywritingItem::*field;
    // The headers that an import accepts, in lower case.
    QStringList aliases;
    QString export_header;
    double export_width;
};

const Column HEADER_ALIASES[] = {
    {&CopywritingItem::caption, {"描述", "发布文案", "视频文案", "caption", "文案"}, "文案", 54},
    {&CopywritingItem::topic, {"标签", "发布话题", "topic", "topics", "话题"}, "话题", 34},
    {&CopywritingItem::account, {"账号", "抖音昵称", "抖音账号", "account", "指定账号"}, "指定账号", 22},
    {&CopywritingItem::video, {"视频名称", "视频文件", "video", "视频", "文件名", "指定视频"}, "指定视频", 34},
    {&CopywritingItem::source, {}, "来源", 20},
};

// Excel on a Chinese Windows saves text as GB18030.
QString read_text(const QString& path, const char* kind) {
    const QByteArray bytes = platform::read_file(path);
    if (const auto text = decode_utf8(bytes)) return *text;
    const QTextCodec* codec = QTextCodec::codecForName("GB18030");
    const QString text = codec->toUnicode(bytes);
    if (codec->fromUnicode(text) != bytes) throw ValueError(fmt("{} 编码无法识别，请另存为 UTF-8 或 GB18030。", kind));
    return text;
}

Table read_sheet(const QString& path) {
    const auto workbook = xlsx::Workbook::open(path);
    const auto texts_of = [&](int row, int last_column) {
        QStringList texts;
        for (const auto& [column, value] : workbook.sheet().cells(row)) {
            if (column > last_column || !xlsx::holds_value(value)) continue;
            while (texts.size() < column - 1) texts.append(QString());
            texts.append(xlsx::cell_text(value));
        }
        return texts;
    };
    Table table = {texts_of(1, xlsx::MAX_COLUMN)};
    for (const int row : workbook.sheet().row_numbers()) {
        if (row > 1) table.push_back(texts_of(row, table[0].size()));
    }
    return table;
}

// The first row holds the headers.
CaptionPool items_of(const Table& table) {
    CaptionPool items;
    if (table.empty()) return items;
    std::vector<std::pair<int, QString CopywritingItem::*>> known;
    for (int position = 0; position < table[0].size(); ++position) {
        for (const Column& column : HEADER_ALIASES) {
            if (column.aliases.contains(trim(table[0][position]).toLower())) known.emplace_back(position, column.field);
        }
    }
    for (size_t row = 1; row < table.size(); ++row) {
        CopywritingItem item;
        for (const auto& [position, field] : known) item.*field = trim(table[row].value(position));
        if (item.usable()) items.push_back(item);
    }
    return items;
}

// A line reads "caption|topic|account|video", with bars or tabs.
CaptionPool items_of_lines(const QString& text) {
    static const auto SEPARATOR = regex(R"([\t|])");
    CaptionPool items;
    for (const QString& raw : split_lines(text)) {
        const QString line = trim(raw);
        const auto parts = [&](int first, int last) { return trim(line.section(SEPARATOR, first, last)); };
        if (!line.isEmpty()) items.push_back({parts(0, 0), parts(1, 1), parts(2, 2), parts(3, -1)});
    }
    return items;
}

CaptionPool read_items(const QString& path) {
    const QString suffix = file_suffix(path).toLower();
    if (suffix == ".xlsx") return items_of(read_sheet(path));
    if (suffix == ".csv") return items_of(xlsx::parse_csv(read_text(path, "CSV")));
    if (suffix == ".txt") return items_of_lines(read_text(path, "TXT"));
    throw ValueError("仅支持 XLSX、CSV 和 TXT 文案文件。");
}

}  // namespace

CaptionPool load_copywriting_file(const QString& path) {
    CaptionPool items = read_items(path);
    if (items.empty()) throw ValueError("文件中没有识别到有效的文案或话题。");
    for (CopywritingItem& item : items) item.source = file_name(path);
    return items;
}

QString export_copywriting_xlsx(const QString& path, const CaptionPool& items) {
    auto workbook = xlsx::Workbook::create("文案池");
    xlsx::Sheet& sheet = workbook.sheet();
    for (int position = 0; const Column& column : HEADER_ALIASES) {
        sheet.set_column_width(++position, column.export_width);
        sheet.set_text(1, position, column.export_header);
        for (int row = 1; const CopywritingItem& item : items) sheet.set_text(++row, position, item.*column.field);
    }
    sheet.freeze_header_row();
    platform::write_file_atomically(path, workbook.to_bytes());
    return path;
}

}  // namespace vantelo
