/*
 * Looks up the step table: a linear search by id, a step's number counted from the rows before it
 * on its path, and a path's first step.
 */
#include "wizard/StepTable.h"

const StepRow* FindStep(StepTable table, StepId id) {
    for (const StepRow& row : table)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::string StepNumber(StepTable table, StepId id, const BackupRun& run) {
    const StepRow* step = FindStep(table, id);
    if (!step || !step->numbered)
        return "";
    int number = 1;
    for (const StepRow& row : table) {
        if (&row == step)
            break;
        // With numbered rows A, B and C on one path, where B's counts returns false for this run,
        // C gets 2.
        if (row.path == step->path && row.numbered && (!row.counts || row.counts(run)))
            ++number;
    }
    return std::to_string(number);
}

StepId FirstStepOf(StepTable table, WizardPath path) {
    for (const StepRow& row : table)
        if (row.path == path && row.id != StepId::Welcome)
            return row.id;
    return StepId::Exit;
}
