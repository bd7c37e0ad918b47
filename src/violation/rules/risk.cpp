#include "violation/rules/risk.h"

#include "base/text.h"

namespace vantelo::violation {

const std::vector<RiskPattern> RISK_PATTERNS = {
    {"审核不通过", {"审核不通过", "未通过审核"}},
    {"禁止播放", {"禁止播放", "无法播放"}},
    {"明确违规下架", {"违规下架", "违规作品", "已下架"}},
    {"减少推荐", {"减少作品推荐", "减少推荐"}},
    {"流量减少", {"流量减少", "流量受限"}},
    {"限制自己可见", {"限制自己可见", "仅自己可见"}},
    {RISK_PRIVATE, {"私密作品", "已设为私密", "私密"}},
};

// Phrases in which a marker stands but says nothing against the work itself: a restriction that was lifted, or one
// that concerns something attached to the work. "{marker}" stands for any marker. A marker counts only where it stands
// outside all of them.
const std::vector<RiskException> RISK_EXCEPTIONS = {
    {"已解除减少推荐", R"((?<!未|不|没|无法)(已|被)?(解除|撤销|取消|恢复)了?[^，。；;,\s]{0,2}{marker})"},
    {"流量受限已解除", R"({marker}[^，。；;,\s]{0,2}(?<!未|不|没|无法)(已|被)?(解除|撤销|取消|恢复)(?!失败))"},
    {"申诉成功，减少推荐", R"(申诉(成功|通过)[，,：:\s]*{marker})"},
    {"挂车商品已下架", R"((商品|挂车|购物车|小黄车|橱窗|链接|小程序|团购|门店)[^，。；;,\s]{0,2}{marker})"},
};

namespace {

const QString REASON_LABEL = "违规原因";

QString stripped(const QString& line) {
    return trim(collapse_whitespace(line), " ：:｜|");
}

// The value that `candidates` begin with. The site sometimes prints a reason one character to a line.
QString section_value(const QStringList& candidates, const QStringList& stop_labels, bool joins_characters) {
    static const QStringList MEDIA_TAGS = {"文案", "画面", "视频", "音频"};
    static const auto FINAL_TAG = regex(R"(\s+(画面|文案|音频|视频)$)");
    QStringList values;
    for (QString candidate : candidates) {
        if (contains_any(candidate, stop_labels) || (MEDIA_TAGS.contains(candidate) && !values.isEmpty())) break;
        if (candidate.isEmpty() || MEDIA_TAGS.contains(candidate)) continue;
        values.append(trim(candidate.remove(FINAL_TAG)));
        if (!joins_characters || text_length(values.last()) > 1) return values.first();
    }
    return values.join(QString());
}

QString section(const QStringList& lines, const QString& label, const QStringList& stop_labels) {
    for (int index = 0; index < lines.size(); ++index) {
        if (!lines[index].contains(label)) continue;
        const QStringList candidates = QStringList{stripped(lines[index].section(label, 1))} + lines.mid(index + 1);
        if (const QString value = section_value(candidates, stop_labels, label == REASON_LABEL); !value.isEmpty())
            return value;
    }
    return {};
}

// The text with every excepted phrase blanked out, so that no marker inside one is found.
QString without_exceptions(const QString& text) {
    static const std::vector<QRegularExpression> PATTERNS = [] {
        QStringList markers;
        for (const RiskPattern& pattern : RISK_PATTERNS) {
            for (const QString& marker : pattern.markers) markers.append(QRegularExpression::escape(marker));
        }
        std::vector<QRegularExpression> patterns;
        for (const RiskException& exception : RISK_EXCEPTIONS)
            patterns.push_back(regex(QString(exception.pattern).replace("{marker}", '(' + markers.join('|') + ')')));
        return patterns;
    }();
    QString standing = text;
    for (const QRegularExpression& pattern : PATTERNS) {
        for (auto matches = pattern.globalMatch(text); matches.hasNext();) {
            const auto match = matches.next();
            standing.replace(match.capturedStart(), match.capturedLength(), QString(match.capturedLength(), ' '));
        }
    }
    return standing;
}

}  // namespace

std::optional<Risk> classify_risk(const QString& text) {
    const QString standing = without_exceptions(text);
    for (const auto& [type, markers] : RISK_PATTERNS) {
        if (const QString marker = first_contained(standing, markers); !marker.isEmpty())
            return Risk{type, fmt("页面检测到“{}”", marker)};
    }
    return std::nullopt;
}

bool shows_risk(const QString& text, const QString& risk_type) {
    const QString type = trim(risk_type);
    const QString standing = without_exceptions(text);
    const auto pattern = std::ranges::find(RISK_PATTERNS, type, &RiskPattern::risk_type);
    return pattern == RISK_PATTERNS.end() ? standing.contains(type) : contains_any(standing, pattern->markers);
}

QString extract_review_summary(const QString& notice, const QString& fallback) {
    QStringList lines = split_lines(notice);
    for (QString& line : lines) line = stripped(line);
    QStringList parts = {section(lines, "审核结果", {REASON_LABEL, "修改建议", "体验调研"}),
                         section(lines, REASON_LABEL, {"修改建议", "体验调研", "你是否已了解"})};
    parts.removeAll({});
    return parts.isEmpty() ? trim(fallback) : parts.join("；");
}

}  // namespace vantelo::violation
