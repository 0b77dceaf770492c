#include "own_formula.h"

namespace gatecalc {

int StandInRow(FormulaKind kind)
{
    return kind == FormulaKind::Led ? 0 : 10;
}

} // namespace gatecalc
