#pragma once
// The company code and record number proposed for a new sample, and whether a
// company code or category number may name a picture file or folder.
#include "data/numbering.h"

#include <QString>
#include <optional>

namespace sl {
class Database;
}

namespace sl::catalogue {

// The proposal of "新增" and "添加": trimmed prefix + the sequence as six
// digits, and the sequence as eight digits, going on from the sample with the
// highest row code (its row code + 1 when its code does not end in six
// digits). When another sample already has the proposed code (a code changed
// by hand), the sequence moves on to the first free one, so that the proposal
// is never refused by the save. Both schemes start from it; the supplier
// scheme replaces the code once the item number box is left.
numbering::SampleCode proposeSampleCode(Database &db, const QString &prechar);

// Whether a sample other than excludeIntno (empty: any sample) has this
// company code. Codes are compared trimmed and without regard to case: they
// name picture files, and "sl-1.jpg" and "SL-1.jpg" are one file on a
// Windows share.
bool companyCodeTaken(Database &db, const QString &code, const QString &excludeIntno = {});

// The company code after leaving the item number box: with the supplier
// scheme (autobj) trimmed prefix + trimmed supplier code + "-" + trimmed item
// number, for new and existing samples alike; nothing with the sequence
// scheme (the box keeps what it holds).
std::optional<QString> codeOnItemNumberExit(bool autobj, const QString &prechar, const QString &supplierCode,
                                            const QString &itemNo);

// Which box a text came from; it names the field in the refusal.
enum class PathField { CompanyCode, CategoryNumber };

// Empty when the trimmed text may be used as a picture file name (company
// code) or picture sub-folder (category number); otherwise the refusal, in
// Chinese, naming the field and what is wrong. Refused: "..", "/", "\", ":",
// control characters, and a trailing "." (the file name would hold ".." and
// a Windows share drops the dot, so two codes would share one file). An empty
// text is safe: it means no category sub-folder, or no picture.
QString pathRefusal(PathField field, const QString &text);

} // namespace sl::catalogue
