#pragma once
// The codec tool's verbs, apart from its main so that tests can run them: every wire coding of
// the request chain over bytes in and bytes out.
#include <string>
#include <vector>

// args: the verb and its arguments (without the program name). Writes the result bytes to out
// and any error line to err. Returns 0, 1 for input the coding rejects (err names the layer's
// exception and code) or 2 for a wrong command line.
int RunCodec(const std::vector<std::string>& args, const std::string& input, std::string& out,
             std::string& err);

extern const char* const CodecUsage;
