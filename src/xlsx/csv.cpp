#include "xlsx/csv.h"

#include <utility>

#include "base/text.h"

namespace vantelo::xlsx {
namespace {

class RecordReader {
public:
    // True when the line completes a record, false when it ends inside quotes.
    bool read_line(const QString& line) {
        for (const QChar character : line) read(character);
        return state_ != State::Quoted;
    }

    QStringList take_record() {
        end_value();
        return std::exchange(values_, {});
    }

    bool inside_quotes() const { return state_ == State::Quoted; }

private:
    enum class State { Start, Plain, Quoted, AfterQuote };

    void read(QChar character) {
        if (character == ',' && state_ != State::Quoted) {
            end_value();
        } else if (character == '"' && state_ != State::Plain) {
            if (state_ == State::AfterQuote) value_ += character;
            state_ = state_ == State::Quoted ? State::AfterQuote : State::Quoted;
        } else {
            value_ += character;
            if (state_ != State::Quoted) state_ = State::Plain;
        }
    }

    void end_value() {
        values_ << std::exchange(value_, {});
        state_ = State::Start;
    }

    State state_ = State::Start;
    QString value_;
    QStringList values_;
};

}  // namespace

std::vector<QStringList> parse_csv(const QString& text) {
    std::vector<QStringList> records;
    RecordReader reader;
    for (const QString& line : split_lines(text)) {
        if (!line.isEmpty() && reader.read_line(line)) records.push_back(reader.take_record());
    }
    if (reader.inside_quotes()) records.push_back(reader.take_record());
    return records;
}

}  // namespace vantelo::xlsx
