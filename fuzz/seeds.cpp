// Writes a small starting corpus for every fuzz target, made by the program's own writers.
// usage: fuzz_seeds FOLDER    (makes FOLDER/TARGET/ for each target)
#include <zip.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCodec>
#include <cstdio>

#include "base/json.h"
#include "store/captions/caption_file.h"
#include "store/config/config_schema.h"
#include "store/workbook/task_sheet.h"
#include "xlsx/workbook.h"

using namespace vantelo;

namespace {

QString root;
int count = 0;

void seed(const QString& target, const QByteArray& content) {
    QDir().mkpath(root + '/' + target);
    QFile file(QString("%1/%2/seed-%3").arg(root, target).arg(++count));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(file.fileName()));
        std::exit(1);
    }
}

QByteArray read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::exit(1);
    return file.readAll();
}

QByteArray task_workbook() {
    auto workbook = xlsx::Workbook::create("任务");
    xlsx::Sheet& sheet = workbook.sheet();
    write_task_headers(sheet);
    apply_dropdowns(sheet);
    sheet.set_text(2, 1, "账号一");
    sheet.set_text(2, 2, "/videos/春季 1.mp4");
    sheet.set_text(2, 3, "第一条，\"引号\" & <尖括号>");
    sheet.set_text(3, 1, "账号二");
    sheet.set_text(3, 2, "/images/套图");
    sheet.freeze_header_row();
    return workbook.to_bytes();
}

QByteArray caption_workbook(const QString& folder) {
    const CaptionPool pool = {{.caption = "早安", .topic = "#生活"}, {.caption = "晚安", .account = "账号一"}};
    return read(export_copywriting_xlsx(folder + "/captions.xlsx", pool));
}

QByteArray patch_of(const QString& folder, const QByteArray& old_content, const QByteArray& new_content) {
    for (const auto& [name, content] : {std::pair{"old", old_content}, std::pair{"new", new_content}}) {
        QFile file(folder + '/' + name);
        if (!file.open(QIODevice::WriteOnly)) std::exit(1);
        file.write(content);
    }
    if (QProcess::execute("bsdiff", {folder + "/old", folder + "/new", folder + "/patch"}) != 0) {
        std::fprintf(stderr, "bsdiff failed\n");
        std::exit(1);
    }
    return read(folder + "/patch");
}

QByteArray zip_of(const QString& folder, const std::vector<std::pair<QString, QByteArray>>& entries) {
    const QString path = folder + "/package.zip";
    QFile::remove(path);
    int error = 0;
    zip_t* archive = zip_open(qUtf8Printable(path), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) std::exit(1);
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.constData(), content.size(), 0);
        if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) std::exit(1);
    }
    if (zip_close(archive) != 0) std::exit(1);
    return read(path);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir work;

    const QByteArray tasks = task_workbook();
    const QByteArray captions = caption_workbook(work.path());
    seed("workbook", tasks);
    seed("workbook", captions);
    // The parts' markup, which the target packs itself: the sheet, the shared strings, the styles, the workbook.
    const QByteArray sheet_part = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<dimension ref="A1:D4"/><sheetViews><sheetView workbookViewId="0"><pane ySplit="1" topLeftCell="A2" state="frozen"/>
</sheetView></sheetViews><cols><col min="1" max="2" width="20" customWidth="1"/></cols>
<sheetData><row r="1" spans="1:4"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>
<c r="C1" t="inlineStr"><is><t xml:space="preserve"> 文案 </t></is></c><c r="D1" t="str"><f>A1&amp;B1</f><v>x</v></c></row>
<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" s="1"><v>45000.5</v></c><c r="C2" t="b"><v>1</v></c>
<c r="D2" t="e"><v>#N/A</v></c></row><row r="4"><c r="A4"><v>-1.5E3</v></c><c r="C4" t="d"><v>2025-06-30T18:00:00</v></c>
</row></sheetData><mergeCells count="1"><mergeCell ref="A4:B4"/></mergeCells>
<dataValidations count="1"><dataValidation type="list" sqref="A2:A9"><formula1>"是,否"</formula1></dataValidation>
</dataValidations></worksheet>
@@
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>抖音昵称</t></si><si><t>视频/图片路径(必填)</t></si><si><r><rPr><b/></rPr><t>账号</t></r><r><t>一</t></r>
<rPh sb="0" eb="1"><t>ignored</t></rPh></si></sst>
@@
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="yyyy/mm/dd hh:mm"/></numFmts>
<fonts count="1"><font><sz val="11"/></font></fonts>
<cellXfs count="3"><xf numFmtId="0" fontId="0"/><xf numFmtId="164" fontId="0" applyNumberFormat="1"/>
<xf numFmtId="14"/></cellXfs></styleSheet>
@@
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/>
<bookViews><workbookView activeTab="1"/></bookViews><sheets><sheet name="a" sheetId="1" r:id="rId9"/>
<sheet name="任务" sheetId="2" r:id="rId1"/></sheets></workbook>)";
    seed("workbook", sheet_part);
    seed("workbook", R"(<worksheet><sheetData><row><c t="s"><v>0</v></c><c><v>3</v></c></row>
<row r="1048576"><c r="XFD1048576" s="2"><v>1</v></c></row></sheetData></worksheet>
@@
<sst><si><t>x</t></si></sst>
@@
<styleSheet><cellXfs><xf numFmtId="22"/><xf numFmtId="49"/><xf numFmtId="14"/></cellXfs></styleSheet>)");

    const QByteArray csv = "文案,话题,账号\n\"第一条,带逗号\",#一,账号一\n\"跨\n行\",\"\"\"引\"\"\",\n\n末行";
    seed("csv", csv);
    seed("csv", "a,b\r\nc,\"d\"\r\n");

    const QByteArray text = "第一条文案 #话题\n第二条\n\n第三条";
    seed("caption_file", '\0' + captions);
    seed("caption_file", '\1' + csv);
    seed("caption_file", '\2' + text);
    seed("caption_file", '\2' + QTextCodec::codecForName("GB18030")->fromUnicode(QString::fromUtf8(text)));

    seed("config_document", QByteArray::fromStdString(default_config().dump(2)));
    seed("config_document", "{}");
    seed("config_document", R"({"schema_version": 1, "accounts": [{"name": "账号一", "proxy": "1.2.3.4:8080"}]})");

    for (const QByteArray& proxy : {QByteArray("http://user:pass@1.2.3.4:8080"), QByteArray("1.2.3.4|8080|user|pass"),
                                    QByteArray("proxy.example:3128"), QByteArray("socks5://[::1]:1080")})
        seed("proxy_text", proxy);

    seed("relay_request", "CONNECT creator.example:443 HTTP/1.1\r\nHost: creator.example:443\r\n\r\n");
    seed("relay_request",
         "GET http://[::1]:8080/path?q=1 HTTP/1.1\r\nHost: [::1]:8080\r\nProxy-Authorization: Basic eA==\r\n"
         "Proxy-Connection: keep-alive\r\n\r\nbody");

    const QByteArray manifest = R"({"format": "tamor-delta-v1", "baseVersionCode": 1, "targetVersionCode": 2,
        "files": [{"path": "resources/a.txt", "sha256": "00", "mode": "replace"},
                  {"path": "Vantelo", "sha256": "00", "mode": "bsdiff", "payload": "patches/Vantelo.patch",
                   "baseSha256": "00"}],
        "delete": ["old/file.txt"], "launchPath": "Vantelo"})";
    seed("manifest", manifest);

    const QByteArray old_content = "The old content of a file that an update patches.\n";
    seed("bsdiff", patch_of(work.path(), old_content, "The new content of a file that an update patched.\n"));
    seed("bsdiff", patch_of(work.path(), old_content, "The old content.\n"));

    seed("package", zip_of(work.path(), {{"manifest.json", manifest},
                                         {"files/resources/a.txt", "text"},
                                         {"patches/Vantelo.patch", "BSDIFF40"},
                                         {"files/folder/", ""}}));
    return 0;
}
