// askwell --report [--csv] [DIR]: the survey's results from DIR's answ1.txt, for the sysop.
#pragma once
#include <ostream>
#include <string>
#include <vector>

enum class ReportForm { Table, Csv };

// The report of the answ1.txt and quest1.txt in `dir` on `out`; notes for the sysop (a missing
// or empty file, with --csv) on `notes`. answ1.txt is locked as the door locks it only while its
// length is noted, then read up to that length without the lock. Returns the exit status.
int WriteAnswerReport(const std::string &dir, ReportForm form, std::ostream &out,
                      std::ostream &notes);

// The command: the words after --report. 2 for a usage error.
int RunReportCommand(const std::vector<std::string> &args);
