#pragma once
/// The lines transports and holders write to the log their driver gave them.
/// Every function does nothing without a log.

#include <string>

class CQN_DebugLog;

/// One line through the log's ordinary write.
void TransportLog(CQN_DebugLog* log, const std::string& line);
/// One line through the log's buffered write (the lines that open a search).
void TransportLogBuffered(CQN_DebugLog* log, const std::string& line);
/// Asks the log to continue in a new time-stamped file with its next line,
/// unless it has moved on once already.
void TransportLogRotate(CQN_DebugLog* log);
