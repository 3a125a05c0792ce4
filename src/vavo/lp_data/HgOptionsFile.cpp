// Options written as an options file (read back by loadOptionsFromFile), as markdown, or as log lines.
#include <string>

#include "vavo/lp_data/HgFiles.hpp"

namespace vavo {

namespace {

// Renders option records as an options file, as markdown or as log lines, depending on the file
// type. reportOptions filters the records and hands the rest, in their given order, to
// reportOption, which branches on the type tag, can drop unchanged values, and then writes through
// OptionSink or logs one line. OptionSink keeps a reference to the log options, so it must not
// outlive them. writeOptionsToFile wraps the same path for callers that expect a status.
struct OptionSink {
  FILE* file;
  const HgLogOptions& log_options;
  void operator()(const std::string& text) const { hgFprintfString(file, log_options, text); }
};

// Bools go through this one helper so that defaults and current values are spelled alike.
std::string tf(bool b) { return hgBoolToString(b, 2); }

// The type tag must match the record's real class, because the downcasts below are unchecked. The
// current value is read through the record's pointer at the time of the call.
void reportOption(const OptionSink& out, const OptionRecord& record, bool report_only_deviations,
                  HgFileType file_type) {
  const std::string name_md = hgInsertMdEscapes(record.name), id_md = hgInsertMdId(record.name);
  const std::string description_md = hgInsertMdEscapes(record.description);
  const std::string advanced = tf(record.advanced);
  switch (record.type) {
    case HgOptionType::kBool: {
      const auto& o = static_cast<const OptionRecordBool&>(record);
      // When deviations are asked for, an option still at its default leaves nothing behind, its
      // explanatory lines included.
      if (report_only_deviations && *o.value == o.default_value) return;
      if (file_type == HgFileType::kFull) {
        out("\n# " + o.description + "\n");
        out("# [type: bool, advanced: " + advanced + ", range: {false, true}, default: " + tf(o.default_value) +
            "]\n");
        out(o.name + " = " + tf(*o.value) + "\n");
      } else if (file_type == HgFileType::kMd) {
        // Markdown describes the option, so it gives the default and leaves the current value out.
        out(hgFormatToString("## [%s](@id option-%s)\n- %s\n- Type: boolean\n- Default: <%s>\n", name_md.c_str(),
                             id_md.c_str(), description_md.c_str(), tf(o.default_value).c_str()));
      } else {
        hgLogUser(out.log_options, HgLogType::kInfo, "Set option %s to %s\n", o.name.c_str(), tf(*o.value).c_str());
      }
      return;
    }
    case HgOptionType::kInt: {
      const auto& o = static_cast<const OptionRecordInt&>(record);
      if (report_only_deviations && *o.value == o.default_value) return;
      if (file_type == HgFileType::kFull) {
        out("\n# " + o.description + "\n");
        out(hgFormatToString("# [type: integer, advanced: %s, range: {%d, %d}, default: %d]\n", advanced.c_str(),
                             o.lower_bound, o.upper_bound, o.default_value));
        out(hgFormatToString("%s = %d\n", o.name.c_str(), *o.value));
      } else if (file_type == HgFileType::kMd) {
        out(hgFormatToString("## [%s](@id option-%s)\n- %s\n- Type: integer\n- Range: {%d, %d}\n- Default: %d\n",
                             name_md.c_str(), id_md.c_str(), description_md.c_str(), o.lower_bound, o.upper_bound,
                             o.default_value));
      } else {
        hgLogUser(out.log_options, HgLogType::kInfo, "Set option %s to %d\n", o.name.c_str(), *o.value);
      }
      return;
    }
    case HgOptionType::kDouble: {
      const auto& o = static_cast<const OptionRecordDouble&>(record);
      // The comparison is exact, with no tolerance: 0.1000001 against a default of 0.1 counts as a
      // deviation.
      if (report_only_deviations && *o.value == o.default_value) return;
      if (file_type == HgFileType::kFull) {
        out("\n# " + o.description + "\n");
        // Six significant digits are enough in this comment line: a default of 0.123456789 shows
        // as 0.123457.
        out(hgFormatToString("# [type: double, advanced: %s, range: [%g, %g], default: %g]\n", advanced.c_str(),
                             o.lower_bound, o.upper_bound, o.default_value));
        // Enough digits that the value reads back unchanged.
        out(hgFormatToString("%s = %.17g\n", o.name.c_str(), *o.value));
      } else if (file_type == HgFileType::kMd) {
        out(hgFormatToString("## [%s](@id option-%s)\n- %s\n- Type: double\n- Range: [%g, %g]\n- Default: %g\n",
                             name_md.c_str(), id_md.c_str(), description_md.c_str(), o.lower_bound, o.upper_bound,
                             o.default_value));
      } else {
        hgLogUser(out.log_options, HgLogType::kInfo, "Set option %s to %g\n", o.name.c_str(), *o.value);
      }
      return;
    }
    case HgOptionType::kString: {
      const auto& o = static_cast<const OptionRecordString&>(record);
      if (report_only_deviations && *o.value == o.default_value) return;
      if (file_type == HgFileType::kFull) {
        out("\n# " + o.description + "\n");
        // The angle brackets show where the default text begins and ends. The assignment that
        // follows writes the value bare.
        out("# [type: string, advanced: " + advanced + ", default: <" + o.default_value + ">]\n");
        out(o.name + " = " + *o.value + "\n");
      } else if (file_type == HgFileType::kMd) {
        out(hgFormatToString("## [%s](@id option-%s)\n- %s\n- Type: string\n- Default: <%s>\n", name_md.c_str(),
                             id_md.c_str(), description_md.c_str(), o.default_value.c_str()));
      } else {
        hgLogUser(out.log_options, HgLogType::kInfo, "Set option %s to <%s>\n", o.name.c_str(), o.value->c_str());
      }
      return;
    }
  }
}

}  // namespace

void reportOptions(FILE* file, const HgLogOptions& log_options, const std::vector<OptionRecord*>& records,
                   bool report_only_deviations, HgFileType file_type) {
  OptionSink out{file, log_options};
  const bool to_file = file_type == HgFileType::kFull || file_type == HgFileType::kMd;
  if (file_type == HgFileType::kMd) out("# [List of options](@id option-definitions)\n");
  for (const OptionRecord* record : records) {
    // Advanced options are left out of all three forms, even when their value has changed.
    if (record->advanced) continue;
    // The name is tested first because the cast needs a string option. A log_file equal to
    // kHgRunLogFile is left out of log output but still goes into files.
    if (!to_file && record->name == "log_file" &&
        *static_cast<const OptionRecordString*>(record)->value == kHgRunLogFile)
      continue;
    reportOption(out, *record, report_only_deviations, file_type);
  }
}

HgStatus writeOptionsToFile(FILE* file, const HgLogOptions& log_options, const std::vector<OptionRecord*>& records,
                            bool report_only_deviations, HgFileType file_type) {
  // reportOptions returns nothing, so the status below does not depend on what was written.
  reportOptions(file, log_options, records, report_only_deviations, file_type);
  return HgStatus::Ok;
}

}  // namespace vavo
