/*
 * The base document: checkAgain makes no new report and answers null.
 */
#include "Trevalis/Document.h"

namespace Nimbrel::Trevalis {

Document::~Document() = default;

std::shared_ptr<Report> Document::checkAgain(SystemCore::TaskFace const&) { return nullptr; }

} // namespace Nimbrel::Trevalis
