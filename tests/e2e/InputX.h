#pragma once

#include <string>
#include <vector>

// Real input through the X server, from inside the test process: the XTest requests that the command
// xdotool makes (through its library, libxdo), without starting a process for every key. The words
// are xdotool's: "key [--clearmodifiers] <keys>...", "keydown <key>", "keyup <key>",
// "type [--delay <ms>] <text>...", "mousemove <x> <y> [click <button>]". Answers an empty text when
// the server has taken the input (every request sent and answered), else what went wrong.
namespace inputx {
std::string esegui(const std::vector<std::string> &parole);
}
