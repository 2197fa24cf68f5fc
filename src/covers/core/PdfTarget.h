#pragma once

#include <string>

// What stands in the way of writing a case insert into the PDF file at `path` (raw bytes, relative to the current
// folder or absolute), in plain words that name the file or its folder: the folder does not exist, is not a
// folder, or may not be written in; the path is a folder; the file is there and may not be written over. Empty when
// nothing does. Asked before printing, so that such a problem is not taken for a printer's.
std::string PdfTargetProblem(const std::string& path);
