// Names and texts that wrap over the lines of a cell only where a reader would break them: before a number, at a
// bracket, a blank or a dash, so that "美食三号" never stands as "美食三" over "号".
#pragma once

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStringList>
#include <QStyleOptionViewItem>

namespace vantelo::shell {

// The pieces of a text between which a line may break; joined they give the text again.
QStringList natural_pieces(const QString& text);
// Between the characters where a name may go on in a new line: after blanks and punctuation, between Chinese and
// Latin letters or digits, and after the unit of a place (省, 市, 区, 县).
QList<int> name_breaks(const QString& text);
// The natural breaks and those between the words of a run of Chinese, taken as words of two characters.
QList<int> word_breaks(const QString& text);
// The natural pieces, each run of Chinese in them split further into its words, as "杭州|美食|探店|官方|旗舰|01号".
QStringList word_pieces(const QString& text);
// The natural pieces of an address, split further after each of its parts, as "上海市|浦东新区|某某大道|111号|万象城".
QStringList address_pieces(const QString& text);
// The least width at which the address stands in that many lines, broken only between its parts.
int address_width(const QFontMetrics& metrics, const QString& text, int lines);
// The text in lines of at most `width`, each as many pieces as fit; a piece wider than a line is broken where it must.
QStringList natural_lines(const QFontMetrics& metrics, const QString& text, int width);
// The least width at which the text stands in no more than that many lines.
int natural_width(const QFontMetrics& metrics, const QString& text, int lines);
// The same, broken also between the words of a run of Chinese.
int width_between_words(const QFontMetrics& metrics, const QString& text, int lines);
// The least width at which the text stands in that many lines broken only between its pieces, none of them broken:
// never less than its widest piece.
int width_with_whole_pieces(const QFontMetrics& metrics, const QString& text, int lines);
// The same, broken between the words of a run of Chinese and none of them broken.
int width_with_whole_words(const QFontMetrics& metrics, const QString& text, int lines);
// The column's cells break a name only between its pieces; a name that needs more lines than the cell holds keeps
// its start and, after an ellipsis, its end.
void wrap_names(QAbstractItemView& view, int column);
// The same, breaking a name also between its words, as a nickname "杭州美食探店" over "官方旗舰01号".
void wrap_names_between_words(QAbstractItemView& view, int column);
// The column's cells break a text between its pieces; a text that needs more lines than the cell holds ends its last
// line with an ellipsis.
void wrap_free_text(QAbstractItemView& view, int column);
// The same for an address, broken between its parts.
void wrap_address(QAbstractItemView& view, int column);
// The lines in which a cell of these options shows a name in no more than `lines` lines, as the cells of
// `wrap_names` (or, with `words`, of `wrap_names_between_words`) break it: between its pieces, and where it needs more
// lines, its start and, after an ellipsis, its end.
QStringList name_lines(const QStyleOptionViewItem& option, const QString& name, int lines, bool words = false);
// The lines of text that a cell of these options holds.
int cell_lines(const QStyleOptionViewItem& option);
// The options of a cell of the view as a delegate receives them before it completes them.
QStyleOptionViewItem cell_option(const QAbstractItemView& view, const QModelIndex& index);
// What a cell of the view shows, line by line, as its column's delegate lays it out.
QStringList shown_lines(const QAbstractItemView& view, const QModelIndex& index);
// The widest text of the column's cells.
int widest_text(const QAbstractItemView& view, int column);

}  // namespace vantelo::shell
