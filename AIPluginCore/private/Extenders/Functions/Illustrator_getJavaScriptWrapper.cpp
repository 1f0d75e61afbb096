/*
 * Builds the text of a browser script from the dispatcher's registered functions. generate checks
 * each qualified name and collects the group paths with their constructor names. It then appends
 * the fixed prologue, one constructor per group, the script functions of every usable panel
 * function from writeFunction, and the code that attaches each group object to window.nimbrel. For
 * each function, writeFunction writes a generic variant, a no-argument variant when nothing is
 * required, and one positional variant per usable signature. All of these call the prologue's
 * callFunction. Every name placed in code passes isIdentifier or isParameterName, every literal
 * goes through quoted, and every comment line goes through commentText.
 */
#include "AIPluginCore/private/Extenders/Functions/Illustrator_getJavaScriptWrapper.h"

#include "AIPluginCore/CEPEvents.h"
#include "AIPluginCore/Logging.h"
#include "ExtenderCore/Dispatcher.h"
#include "SystemCore/Progress.h"
#include "SystemCore/TaskFace.h"

#include <log4cxx/logger.h>

#include <cstdio>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace Nimbrel::AIPluginCore::Extenders::Functions {
namespace {

using Parameter = ExtenderCore::Callable::Parameter;

// ---- Names and texts written into the script

// Reserved words of the script language and names with a meaning of their own on every object or on the
// script's group objects.
std::set<std::string_view> const kReservedNames{
    "abstract", "arguments", "await", "boolean", "break", "byte", "case", "catch", "char", "class", "const",
    "continue", "debugger", "default", "delete", "do", "double", "else", "enum", "eval", "export", "extends",
    "false", "final", "finally", "float", "for", "function", "goto", "if", "implements", "import", "in",
    "instanceof", "int", "interface", "let", "long", "native", "new", "null", "package", "private", "protected",
    "public", "return", "short", "static", "super", "switch", "synchronized", "this", "throw", "throws",
    "transient", "true", "try", "typeof", "var", "void", "volatile", "while", "with", "yield", "undefined", "NaN",
    "Infinity", "__proto__", "constructor", "prototype", "mParent",
};
// Names that a positional function uses in its body: a parameter of that name would hide them.
std::set<std::string_view> const kScriptNames{
    "_wrapperCallID", "_wrapperParameters", "_wrapperCallData", "callFunction", "sCountCalls", "sPageToken",
    "sOutstandingCalls", "Number",
};

// A name qualifies only if it is ASCII letters, '_', '$' and digits, with no digit first, and it
// is not in kReservedNames. For example, "get$" qualifies, while "2d", "a-b", "é" and "class" do
// not.
bool isIdentifier(std::string const& name)
{
    // Putting "constructor", "prototype" and "mParent" here also stops a group or function from
    // overwriting those members on the generated objects.
    if (name.empty() || kReservedNames.contains(name)) return false;
    auto const letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; };
    if (!letter(name.front())) return false;
    for (char const c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Parameter names also become local variables in the positional body, so they must not shadow the
// body's own names, such as callFunction.
bool isParameterName(std::string const& name)
{
    return isIdentifier(name) && !kScriptNames.contains(name);
}

// The text between single quotes that reads as `text`.
std::string quoted(std::string const& text)
{
    // Escapes byte by byte and leaves other multi-byte UTF-8 sequences intact. For example,
    // it's<newline> becomes 'it\'s\n'.
    std::string result = "'";
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '\'': result += "\\'"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        default:
            // Other control bytes and DEL become two-digit hex escapes; for example, byte 0x01
            // becomes \x01.
            if (c < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", c);
                result += escape;
            } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                // U+2028 and U+2029 end a line inside a string literal.
                result += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                // Skips the two continuation bytes that the escape has replaced.
                i += 2;
            } else {
                // Bytes of 0x80 and above that are not part of U+2028 or U+2029 are copied
                // unchanged.
                result += static_cast<char>(c);
            }
        }
    }
    return result + "'";
}

// Text for inside a block comment: "*/" would end it early.
std::string commentText(std::string text)
{
    for (std::size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at + 2)) text.insert(at + 1, " ");
    return text;
}

// The result always has at least one part. "a..b" gives "a", "", "b", and an empty text gives one
// empty part, which isIdentifier then rejects.
std::vector<std::string> split(std::string const& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (std::size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, begin)) {
        parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    parts.push_back(text.substr(begin));
    return parts;
}

std::string join(std::vector<std::string> const& parts, std::string const& separator)
{
    std::string result;
    // join({"a","b"}, ".") gives "a.b", and an empty list gives "".
    for (std::size_t i = 0; i < parts.size(); ++i) result += (i == 0 ? "" : separator) + parts[i];
    return result;
}

// ---- One panel function as the script sees it

struct ScriptFunction {
    // The full dotted name as registered in the dispatcher. It is sent as 'function' and used as
    // the call ID prefix.
    std::string qualifiedName; // Q
    // The last component of the dotted name, used as the method name on the group's prototype.
    std::string name;          // F
    // The constructor of the group that directly holds the function, for example
    // nimbrel_aiplugin_dialog for dialog.getModel.
    std::string constructor;   // "nimbrel_aiplugin_" + U
    // Taken from the dispatcher's list during generate. It is used only while that call writes the
    // script.
    ExtenderCore::Function const* function;
};

// Q, a call counter and the token of the page, as the script computes a call ID.
std::string callIDExpression(std::string const& qualifiedName)
{
    // The counter starts at 1 in the prologue. So the first call of dialog.getModel on a page gets
    // the ID dialog.getModel_<token>_1, the next one gets _2, and so on.
    return quoted(qualifiedName + "_") + " + sPageToken + '_' + Number(sCountCalls++).toString()";
}

// " *\t" + line + "\n" for every documentation line of the function.
std::string functionLines(ExtenderCore::Function const& function)
{
    std::string text;
    for (auto const& line : function.getDocumentationLines()) text += " *\t" + commentText(line) + "\n";
    return text;
}

// The description of a parameter: its first non-empty documentation line, each later line after `indent`.
std::string parameterDescription(Parameter const& parameter, std::string const& indent)
{
    auto const& lines = parameter.documentationLines;
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    // This placeholder is used when there are no lines or all of them are empty.
    if (first == lines.size()) return "--No Documentation --\n";
    std::string text = commentText(lines[first]) + "\n";
    for (std::size_t i = first + 1; i < lines.size(); ++i) text += indent + commentText(lines[i]) + "\n";
    return text;
}

// A required string dialogID gives "dialogID\t(string, required) ", and the description follows on
// the same line.
std::string parameterHead(Parameter const& parameter)
{
    return commentText(parameter.name) + "\t(" + commentText(parameter.type) + ", " +
           (parameter.optional ? "optional) " : "required) ");
}

// Writes F(parameters). The script object is sent unchanged as the call's parameters, so the
// dispatcher does the checking.
void writeGeneric(std::string& script, ScriptFunction const& entry, bool documentation)
{
    auto const& function = *entry.function;
    if (documentation) {
        script += "/**\n" + functionLines(function);
        // With no parameters, the documentation asks for an empty object.
        if (function.getParameters().empty()) {
            script += " *\t@param\tparameters\t(object, required) empty object\n";
        } else {
            script += " *\t@param\tparameters\t(object, required) this object must contain all relevant parameters "
                      "for this (generic) function call\n";
            script += " *\t\t\tpossible keys:\n";
            for (auto const& [name, parameter] : function.getParameters())
                script += " *\t\t\t- " + parameterHead(parameter) + parameterDescription(parameter, " *\t\t\t\t\t");
        }
        script += " */\n";
    }
    auto const q = quoted(entry.qualifiedName);
    script += entry.constructor + ".prototype." + entry.name + " = function(parameters) {\n\tvar callID = " +
              callIDExpression(entry.qualifiedName) + ";\n\tvar callData = {\n\t\t'function': " + q +
              ",\n\t\t'callID': callID,\n\t\t'parameters': parameters\n\t};\n\n\treturn callFunction(callID, " + q +
              ", callData);\n}\n";
}

// Writes F + "0" for calls that need no arguments, always sending {}.
void writeNoParameter(std::string& script, ScriptFunction const& entry, bool documentation)
{
    if (documentation) script += "/**\n" + functionLines(*entry.function) + " */\n";
    auto const q = quoted(entry.qualifiedName);
    script += entry.constructor + ".prototype." + entry.name + "0 = function() {\n\tvar callID = " +
              callIDExpression(entry.qualifiedName) + ";\n\tvar callData = {\n\t\t'function': " + q +
              ",\n\t\t'callID': callID,\n\t\t'parameters': {}\n\t};\n\n\treturn callFunction(callID, " + q +
              ", callData);\n}\n";
}

// Writes `name` with one argument per signature parameter, in signature order. Only arguments that
// are not undefined are copied, so an optional argument that is left out does not appear in the
// parameters object.
void writePositional(std::string& script, ScriptFunction const& entry, std::string const& name,
                     std::vector<Parameter> const& parameters, bool documentation)
{
    if (documentation) {
        script += "/**\n" + functionLines(*entry.function);
        if (!parameters.empty()) script += " *\n";
        for (auto const& parameter : parameters)
            script += " *\t@param\t" + parameterHead(parameter) + parameterDescription(parameter, " *\t\t\t");
        script += " */\n";
    }
    std::vector<std::string> names;
    std::string copies;
    for (auto const& parameter : parameters) {
        names.push_back(parameter.name);
        // The parameter name appears here both as a bare identifier and as a quoted key, so
        // writeFunction writes this only after every name passes isParameterName.
        copies += "\n\tif (" + parameter.name + " !== undefined) {\n\t\t_wrapperParameters[" + quoted(parameter.name) +
                  "] = " + parameter.name + ";\n\t}";
    }
    auto const q = quoted(entry.qualifiedName);
    script += entry.constructor + ".prototype." + name + " = function(" + join(names, ", ") +
              ") {\n\tvar _wrapperCallID = " + callIDExpression(entry.qualifiedName) +
              ";\n\tvar _wrapperParameters = {};" + copies + "\n\tvar _wrapperCallData = {\n\t\t'function': " + q +
              ",\n\t\t'callID': _wrapperCallID,\n\t\t'parameters': _wrapperParameters\n\t};\n\n\treturn "
              "callFunction(_wrapperCallID, " +
              q + ", _wrapperCallData);\n}\n";
}

// Letters for the n-th signature with the same parameter count: A..Z, then AA, AB, ...
std::string signatureLetters(std::size_t index)
{
    std::string letters;
    // The index becomes 1-based, then takes base-26 digits from the right. For example, 0 gives
    // "A", 25 gives "Z", 26 gives "AA" and 27 gives "AB".
    for (++index; index > 0; index = (index - 1) / 26) letters.insert(letters.begin(), char('A' + (index - 1) % 26));
    return letters;
}

// Always writes the generic variant. The no-argument variant is added when no parameter is
// required, including when there are none. A positional variant is named F + parameter count +
// letters, counted separately per count. For example, getColorants gets getColorants1A and
// getColorants2A.
void writeFunction(std::string& script, ScriptFunction const& entry, bool documentation)
{
    auto const& function = *entry.function;
    writeGeneric(script, entry, documentation);
    bool anyRequired = false;
    // Reads the function's full parameter list, not a single signature.
    for (auto const& [name, parameter] : function.getParameters()) anyRequired = anyRequired || !parameter.optional;
    if (!anyRequired) writeNoParameter(script, entry, documentation);
    std::map<std::size_t, std::size_t> signaturesPerCount;
    for (std::size_t index = 0; index < function.getNrOfSignatures(); ++index) {
        auto const parameters = function.getSignatureParameters(index);
        // The map starts each count at 0, so the first signature with two parameters gets "A" and
        // a second one gets "B".
        auto const name = entry.name + std::to_string(parameters.size()) +
                          signatureLetters(signaturesPerCount[parameters.size()]++);
        bool usable = true;
        // If any parameter name fails the check, the whole variant is skipped. Its letters have
        // still been used up, so later names keep their letters.
        for (auto const& parameter : parameters) usable = usable && isParameterName(parameter.name);
        if (usable)
            writePositional(script, entry, name, parameters, documentation);
        else
            NIMBREL_LOG_WARN(getLogger(), "script wrapper: " << entry.qualifiedName << " has no function " << name
                                                         << ": a parameter name is not a script identifier");
    }
}

// ---- Fixed parts of the script

std::string prologue(std::string const& pluginName)
{
    // Wraps everything that follows in one closure. The group constructors and functions written
    // later see sOutstandingCalls, sPageToken and callFunction without exposing them. callFunction
    // records the call under its ID and dispatches the call event. The listener ignores results
    // whose appId is not an outstanding ID of this page. It parses JSON text, rejects when the
    // result holds "error" or is unusable, resolves otherwise and always removes the entry.
    return "(function() {\n"
           "\tvar sOutstandingCalls = {};\n"
           "\tvar sCountCalls = 1;\n"
           "\t// A random token of this page in every call ID: results reach every page, and each takes only its own.\n"
           "\tvar sPageToken = (function() {\n"
           "\t\tvar tWords = [0, 0];\n"
           "\t\tif (window.crypto && window.crypto.getRandomValues) {\n"
           "\t\t\ttWords = window.crypto.getRandomValues(new Uint32Array(2));\n"
           "\t\t} else {\n"
           "\t\t\ttWords = [Math.floor(Math.random() * 4294967296), Math.floor(Math.random() * 4294967296)];\n"
           "\t\t}\n"
           "\t\treturn ('00000000' + tWords[0].toString(16)).slice(-8) + ('00000000' + tWords[1].toString(16)).slice(-8);\n"
           "\t}());\n"
           "\n"
           "\tfunction failCall(pCall, pCallID, pReason, pError) {\n"
           "\t\tif (pCall.rejectCallback) {\n"
           "\t\t\tpCall.rejectCallback(pReason);\n"
           "\t\t} else if (window.nimbrel && window.nimbrel.logging && window.nimbrel.logging.trace) {\n"
           "\t\t\twindow.nimbrel.logging.trace.log3A('com.nimbrel.aiplugincore.extender', 'error', 'Executing ' + pCallID + ' failed: ' + pError);\n"
           "\t\t}\n"
           "\t}\n"
           "\n"
           "\twindow.__adobe_cep__.addEventListener(" +
           quoted(kCallAPIFunctionResultEventType) +
           ", function(pEvent) {\n"
           "\t\tif (!pEvent || !Object.prototype.hasOwnProperty.call(sOutstandingCalls, pEvent.appId)) {\n"
           "\t\t\treturn;\n"
           "\t\t}\n"
           "\t\tvar tCallID = pEvent.appId;\n"
           "\t\tvar tCall = sOutstandingCalls[tCallID];\n"
           "\t\ttry {\n"
           "\t\t\t// The result arrives as JSON text; text that does not parse is a failed call.\n"
           "\t\t\tvar tResult = pEvent.data;\n"
           "\t\t\tif (typeof tResult === 'string') {\n"
           "\t\t\t\ttry {\n"
           "\t\t\t\t\ttResult = JSON.parse(tResult);\n"
           "\t\t\t\t} catch (pError) {\n"
           "\t\t\t\t\ttResult = undefined;\n"
           "\t\t\t\t}\n"
           "\t\t\t}\n"
           "\t\t\tif (tResult !== null && typeof tResult === 'object' && tResult.error !== undefined) {\n"
           "\t\t\t\tfailCall(tCall, tCallID, tResult, tResult.error);\n"
           "\t\t\t} else if (tResult !== undefined && tCall.resolveCallback) {\n"
           "\t\t\t\ttCall.resolveCallback(tResult);\n"
           "\t\t\t} else {\n"
           "\t\t\t\tfailCall(tCall, tCallID, 'host call failed', 'host call failed');\n"
           "\t\t\t}\n"
           "\t\t} finally {\n"
           "\t\t\tdelete sOutstandingCalls[tCallID];\n"
           "\t\t}\n"
           "\t});\n"
           "\n"
           "\tfunction callFunction(pCallID, pFunctionName, pAPIData) {\n"
           "\t\treturn $.Deferred(function(pDeferred) {\n"
           "\t\t\tsOutstandingCalls[pCallID] = {\n"
           "\t\t\t\tresolveCallback: pDeferred.resolve,\n"
           "\t\t\t\trejectCallback: pDeferred.reject,\n"
           "\t\t\t\tfunctionName: pFunctionName\n"
           "\t\t\t};\n"
           "\t\t\twindow.__adobe_cep__.dispatchEvent({\n"
           "\t\t\t\ttype: " +
           quoted(kCallAPIFunctionEventType) +
           ",\n"
           "\t\t\t\tscope: 'APPLICATION',\n"
           "\t\t\t\tappId: 'ILST',\n"
           "\t\t\t\textensionID: " +
           quoted(makeAPIExtensionID(pluginName)) +
           ",\n"
           "\t\t\t\tdata: JSON.stringify(pAPIData)\n"
           "\t\t\t});\n"
           "\t\t});\n"
           "\t}\n"
           "\n";
}

} // namespace

// The name is kept for prologue, which builds the API extension ID from it on every generate.
Illustrator_getJavaScriptWrapper::Illustrator_getJavaScriptWrapper(std::string pluginName)
    : Function("getJavaScriptWrapper",
               "\nGet the javascript wrapper to call nimbrel functions as native javascript functions\n"),
      mPluginName(std::move(pluginName))
{
    addSignature("optional boolean documentation", "");
}

nlohmann::json Illustrator_getJavaScriptWrapper::execute(nlohmann::json const& parameters,
                                                         ExtenderCore::Dispatcher const& dispatcher,
                                                         SystemCore::TaskFace const& taskFace)
{
    SystemCore::Progress::BusyGuard const busy(taskFace.getProgress());
    checkParameters(parameters, dispatcher, taskFace);
    // Documentation comments are included unless the caller passes false.
    bool const documentation = getBooleanParameter(parameters, "documentation", true);
    return {{"javascript", generate(dispatcher, mPluginName, documentation)}};
}

// Collects usable functions and their group paths in a first pass, then writes the script. That
// way each constructor is defined before any prototype method is added to it.
std::string Illustrator_getJavaScriptWrapper::generate(ExtenderCore::Dispatcher const& dispatcher,
                                                       std::string const& pluginName, bool documentation)
{
    // The functions that can be written, and the group paths they need (every leading part too), each path
    // with its constructor name. Two paths that would share a constructor name keep the first.
    std::vector<ScriptFunction> functions;
    std::map<std::string, std::string> groups; // path -> constructor
    // The root object's constructor is taken already.
    std::map<std::string, std::string> pathsByConstructor{{"nimbrel_aiplugin_defer", ""}};
    for (auto const& [qualifiedName, function] : dispatcher.getFunctions()) {
        auto const components = split(qualifiedName, '.');
        // A name needs at least a group and a function, so a bare "getModel" is left out.
        bool usable = components.size() > 1;
        for (auto const& component : components) usable = usable && isIdentifier(component);
        std::vector<std::pair<std::string, std::string>> paths;
        // For a.b.c this registers "a" as nimbrel_aiplugin_a and "a.b" as nimbrel_aiplugin_a_b.
        // The loop stops at the first clash, for example when a group a_b already holds
        // nimbrel_aiplugin_a_b.
        for (std::size_t length = 1; usable && length < components.size(); ++length) {
            std::vector<std::string> const leading(components.begin(), components.begin() + length);
            auto path = join(leading, ".");
            auto constructor = "nimbrel_aiplugin_" + join(leading, "_");
            auto const owner = pathsByConstructor.find(constructor);
            usable = owner == pathsByConstructor.end() || owner->second == path;
            paths.emplace_back(std::move(path), std::move(constructor));
        }
        if (!usable) {
            NIMBREL_LOG_WARN(getLogger(), "script wrapper: " << qualifiedName
                                                         << " is left out: its name is not made of script identifiers");
            continue;
        }
        // emplace keeps entries that already exist, so groups shared with earlier functions are
        // not duplicated.
        for (auto const& [path, constructor] : paths) {
            groups.emplace(path, constructor);
            pathsByConstructor.emplace(constructor, path);
        }
        // paths is never empty here, because at least two components guarantee one group.
        functions.push_back({qualifiedName, components.back(), paths.back().second, function.get()});
    }

    std::string script = prologue(pluginName);
    // groups is ordered by path, and a path sorts before any path that extends it, so "a" is
    // created before "a.b" is assigned below it.
    for (auto const& [path, constructor] : groups)
        script += "function " + constructor + "(pParent) {this.mParent = pParent;};\n";
    script += "\n";
    for (auto const& entry : functions) writeFunction(script, entry, documentation);
    // If window.nimbrel already exists, the groups are added to that object instead of a new one.
    script += "\n\tif (window.nimbrel === undefined) {\n\t\tfunction nimbrel_aiplugin_defer() {};\n\t\twindow.nimbrel = "
              "new nimbrel_aiplugin_defer();\n\t}\n";
    for (auto const& [path, constructor] : groups)
        script += "window.nimbrel." + path + " = new " + constructor + "(window.nimbrel);\n";
    script += "\n}());\n";
    // Gives the evaluated script a name under which browser developer tools list it.
    script += "//# sourceURL=Generated/Nimbrel/JavaScriptWrapper.js\n";
    return script;
}

} // namespace Nimbrel::AIPluginCore::Extenders::Functions
