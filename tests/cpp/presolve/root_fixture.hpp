#pragma once
// A service root with the dizo.* table registered, so tests can set presolve parameters.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "presolve/dizo_param.hpp"
#include "runtime/i_log_manager.hpp"

struct dizo_root {
  dizo_root() {
    root = std::make_unique<zr::global_root>(nullptr);
    EXPECT_TRUE(root->init());
    ppl::dizo_param::init_map(*root->param_manager());
    root->log_manager()->set_console_output_level(zr::logs::level_type::error);
  }
  void set(const std::map<std::string, std::string>& values) {
    EXPECT_EQ(root->param_manager()->set_values_from_str_map(values), values.size());
  }
  std::unique_ptr<zr::global_root> root;
};
