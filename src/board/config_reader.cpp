/*
 * Turns VIRL.CNF lines into BoardConfig. ReadLine splits each line into a seven-character key and
 * a value, finds the key in ConfigKeys' table, runs its store and then recomputes the derived
 * section numbers. Numbers go through ParseDecimal and are narrowed by ConfigInt16, ConfigUint16
 * or ConfigByte, which read an unparsable value as 0. Section lines fill their tables in the order
 * they come, each table with its own counter kept in the reader across calls.
 */
#include "board/config_reader.h"

#include <array>
#include <limits>

namespace virl {
namespace {

// Leading blanks are skipped but trailing ones are not: " 12" reads as 12, "12 " as nothing. One
// sign is allowed, and at least one digit must follow it.
std::optional<std::int32_t> ParseDecimal(std::string_view value) {
  std::size_t i = value.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (value[i] == '+' || value[i] == '-') {
    negative = value[i] == '-';
    ++i;
  }
  if (i == value.size()) return std::nullopt;
  std::int32_t number = 0;
  for (; i < value.size(); ++i) {
    const char c = value[i];
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
    if (number > 65535) return std::nullopt;  // beyond every field; stops the overflow too
  }
  return negative ? -number : number;
}

// Only the exact upper-case TRUE sets a flag; "true" or "TRUE " leave it false.
bool IsFlagTrue(std::string_view value) {
  return value == "TRUE";
}

}  // namespace

std::int16_t ConfigInt16(std::string_view value) {
  const auto number = ParseDecimal(value);
  // Out-of-range values read as 0, just like unreadable ones: "40000" gives 0.
  if (!number || *number < std::numeric_limits<std::int16_t>::min() ||
      *number > std::numeric_limits<std::int16_t>::max()) {
    return 0;
  }
  return static_cast<std::int16_t>(*number);
}

std::uint16_t ConfigUint16(std::string_view value) {
  const auto number = ParseDecimal(value);
  if (!number || *number < 0) return 0;
  return static_cast<std::uint16_t>(*number);
}

std::uint8_t ConfigByte(std::string_view value) {
  // Keeps the low byte of the signed reading: "300" gives 44, "-1" gives 255, and "40000" gives 0
  // because ConfigInt16 rejects it.
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(ConfigInt16(value)) & 0xFF);
}

std::uint16_t PortBaseFor(std::int16_t com_port) {
  // Any value other than 1 gives the second port's base, including the 0 of an unset COMPORT.
  return com_port == 1 ? 0x3F8 : 0x2F8;
}

// The keys of the file, each with what its value does to the settings.
struct ConfigKeys {
  using Store = void (*)(ConfigReader&, std::string_view);
  struct Key {
    std::string_view name;
    Store store;
  };

  // Built once, on first use; ReadLine scans its 32 entries in order and the first equal name
  // wins.
  static const std::array<Key, 32>& Table() {
    static const std::array<Key, 32> table = {{
        {"BBSNAME", [](ConfigReader& r, std::string_view v) { r.config_.board_name = v; }},
        {"MAINDRV", [](ConfigReader& r, std::string_view v) { r.config_.main_path = v; }},
        {"MENUDRV", [](ConfigReader& r, std::string_view v) { r.config_.menu_path = v; }},
        {"MESSDRV", [](ConfigReader& r, std::string_view v) { r.config_.message_path = v; }},
        {"BULLDRV", [](ConfigReader& r, std::string_view v) { r.config_.bulletin_path = v; }},
        {"USERDRV", [](ConfigReader& r, std::string_view v) { r.config_.user_path = v; }},
        {"COMPORT", [](ConfigReader& r, std::string_view v) { r.config_.com_port = ConfigInt16(v); }},
        {"TOPBAUD", [](ConfigReader& r, std::string_view v) { r.config_.top_baud = ConfigUint16(v); }},
        {"MINBAUD", [](ConfigReader& r, std::string_view v) { r.config_.min_baud = ConfigUint16(v); }},
        {"MODMSTR", [](ConfigReader& r, std::string_view v) { r.config_.modem_init = v; }},
        {"MODMHNG", [](ConfigReader& r, std::string_view v) { r.config_.modem_hangup = v; }},
        {"MODMRES", [](ConfigReader& r, std::string_view v) { r.config_.modem_reset = v; }},
        {"MODMOFF", [](ConfigReader& r, std::string_view v) { r.config_.modem_offhook = v; }},
        {"MODMANS", [](ConfigReader& r, std::string_view v) { r.config_.modem_answer = v; }},
        {"MDMDELY", [](ConfigReader& r, std::string_view v) { r.config_.modem_delay = ConfigInt16(v); }},
        {"OPEN_BD", [](ConfigReader& r, std::string_view v) { r.config_.open_board = IsFlagTrue(v); }},
        {"ANSISCR", [](ConfigReader& r, std::string_view v) { r.config_.ansi_screens = IsFlagTrue(v); }},
        {"AUTOVAL",
         [](ConfigReader& r, std::string_view v) {
           const std::uint8_t level = ConfigByte(v);
           r.config_.auto_validate_level = level;
           // A level outside 1..8, such as 0 or 9, turns auto-validation off and queues
           // kAutoValidateMessage among the notices.
           r.config_.auto_validate = level >= 1 && level <= 8;
           if (!r.config_.auto_validate) r.notices_.emplace_back(kAutoValidateMessage);
         }},
        {"TFACTOR", [](ConfigReader& r, std::string_view v) { r.config_.time_factor = ConfigInt16(v); }},
        {"DFACTOR", [](ConfigReader& r, std::string_view v) { r.config_.download_factor = ConfigInt16(v); }},
        {"MESS_OK", [](ConfigReader& r, std::string_view v) { r.config_.message_level = ConfigByte(v); }},
        {"FILE_OK", [](ConfigReader& r, std::string_view v) { r.config_.file_level = ConfigByte(v); }},
        {"DOOR_OK", [](ConfigReader& r, std::string_view v) { r.config_.door_level = ConfigByte(v); }},
        {"TOTFILE", [](ConfigReader& r, std::string_view v) { r.config_.file_sections = ConfigByte(v); }},
        {"UPLOADS", [](ConfigReader& r, std::string_view v) { r.config_.upload_level = ConfigByte(v); }},
        {"PRIVATE", [](ConfigReader& r, std::string_view v) { r.config_.private_file_level = ConfigByte(v); }},
        {"TOTMESS", [](ConfigReader& r, std::string_view v) { r.config_.message_sections = ConfigByte(v); }},
        {"PMSAREA", [](ConfigReader& r, std::string_view v) { r.config_.private_message_area = ConfigByte(v); }},
        {"MESSPRV", [](ConfigReader& r, std::string_view v) { r.config_.private_message_level = ConfigByte(v); }},
        {"MSDESCR",
         [](ConfigReader& r, std::string_view v) {
           // The first MSDESCR line fills slot 0, the second slot 1, and so on.
           r.StoreSection(r.config_.message_section_names, r.message_name_count_, v);
         }},
        {"FLDESCR",
         [](ConfigReader& r, std::string_view v) {
           r.StoreSection(r.config_.file_section_names, r.file_name_count_, v);
         }},
        {"SECDESC",
         [](ConfigReader& r, std::string_view v) {
           r.StoreSection(r.config_.file_section_paths, r.file_path_count_, v);
         }},
    }};
    return table;
  }
};

void ConfigReader::StoreSection(SectionTable& table, std::size_t& count, std::string_view value) {
  // Lines beyond the table's slots are ignored: there is no section for them.
  if (count < table.size()) table[count] = value;
  // The count keeps rising past the table, so it counts the key's lines, not the stored ones.
  ++count;
}

void ConfigReader::ReadLine(std::string_view line) {
  // The key is exactly seven characters and the eighth is skipped whatever it holds: "COMPORT=1"
  // gives COMPORT and "1". A line of eight characters or fewer has an empty value, and an unknown
  // key changes no setting.
  line = line.substr(0, kConfigLineLimit);
  const std::string_view key = line.substr(0, 7);
  const std::string_view value = line.size() > 8 ? line.substr(8) : std::string_view{};
  for (const auto& entry : ConfigKeys::Table()) {
    if (entry.name == key) {
      entry.store(*this, value);
      break;
    }
  }
  // Whatever the line was, the derived values follow the current settings.
  config_.upload_section = static_cast<std::uint8_t>(config_.file_sections - 1);
  config_.private_file_section = config_.file_sections;
}

PortSettings ConfigReader::line_format() const {
  // Parity, data and stop bits are fixed at N, 8 and 1; only the base address follows COMPORT.
  return PortSettings{PortBaseFor(config_.com_port), 'N', 8, 1};
}

}  // namespace virl
