#include "Trevalis/Document.h"

namespace Nimbrel::Trevalis {

Document::~Document() = default;

} // namespace Nimbrel::Trevalis
