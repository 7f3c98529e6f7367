#include "shell/file_commands.h"

#include <cctype>
#include <cstring>
#include <string>

#include "model/ascii_format.h"
#include "model/file_io.h"
#include "model/model.h"
#include "platform/pm.h"
#include "render/scene_drawing.h"
#include "view/projection.h"

namespace {

constexpr const char* input_error_text = "Input file error. Check and rerun the program.";

// The file dialog of both commands; false when nothing was chosen.
bool choose_file(HWND owner, const char* title, const char* button, std::string& path) {
    FILEDLG request;
    request.cbSize = sizeof request;
    request.fl = FDS_CENTER | FDS_HELPBUTTON | FDS_OPEN_DIALOG;
    request.pszTitle = title;
    request.pszOKButton = button;
    request.pfnDlgProc = WinDefFileDlgProc;
    std::strncpy(request.szFullFile, "*.dat", sizeof request.szFullFile - 1);
    const HWND dialog = WinFileDlg(HWND_DESKTOP, owner, &request);
    if (dialog == NULLHANDLE) return false;
    clear_picture(scene);
    if (request.lReturn != static_cast<LONG>(DID_OK)) return false;
    request.szFullFile[sizeof request.szFullFile - 1] = '\0';
    path = request.szFullFile;
    return !path.empty();
}

void report_input_error(HWND owner) {
    WinMessageBox(HWND_DESKTOP, owner, input_error_text, "", 0, MB_OKCANCEL | MB_CRITICAL);
}

bool starts_with_digit(std::string_view word) {
    return !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]));
}

bool is_end_word(std::string_view word) {
    if (word.size() != 3) return false;
    const char* end = "end";
    for (size_t i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != end[i]) return false;
    return true;
}

// The record index of a header's number word: its low 16 bits as a signed number.
int record_index(std::string_view word) {
    long long value = 0;
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        value = (value * 10 + (c - '0')) & 0xFFFF;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

enum class block_outcome { more, finished, failed };

block_outcome read_block(text_stream& in, bool first_block) {
    std::string_view label, number;
    if (!next_word(in, label)) return first_block ? block_outcome::failed : block_outcome::finished;
    if (!next_word(in, number) || !starts_with_digit(number)) return block_outcome::failed;
    const int slot = record_index(number);
    std::string reason;
    if (read_ascii_model(in, slot, &reason) != ascii_read_status::ok) return block_outcome::failed;
    reproject_model(ascii_models[slot]);
    std::string_view separator;
    if (!next_word(in, separator)) return block_outcome::finished;
    if (starts_with_digit(separator)) return block_outcome::failed;
    return is_end_word(separator) ? block_outcome::finished : block_outcome::more;
}

}  // namespace

void ascii_input_command(HWND owner) {
    std::string path;
    if (!choose_file(owner, "ASCII data input.", "Open", path)) return;
    std::string text, reason;
    if (!read_whole_file(path, text, &reason)) {
        report_input_error(owner);
        return;
    }
    text_stream in{text, 0};
    for (bool first = true;; first = false) {
        const block_outcome outcome = read_block(in, first);
        if (outcome == block_outcome::failed) report_input_error(owner);
        if (outcome != block_outcome::more) return;
    }
}

void ascii_output_command(HWND owner) {
    std::string path;
    if (!choose_file(owner, "ASCII data output.", "Save", path)) return;
    const std::string data = write_ascii_models();
    std::string reason;
    if (!write_file_replacing(path, data, &reason)) {
        const std::string text = "The file " + path + " could not be saved: " + reason + ".";
        WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "", 0, MB_OKCANCEL | MB_CRITICAL);
    }
}
