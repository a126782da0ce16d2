#pragma once

#include <QString>
#include <cstdio>
#include <optional>

// The password of a database server for a command-line tool: never an argument (other
// users could read it in the process list), never shown on the screen.
//
// Taken from the environment variable PAVILO_DB_PASSWORD when it is set; otherwise one line
// is read from standard input. When standard input is a terminal, "Password: " is written to
// the prompt stream and typing is not echoed. Nothing when input ends before a line.
std::optional<QString> readServerPassword(std::FILE* input = stdin, std::FILE* prompt = stderr);
