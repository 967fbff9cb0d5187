#pragma once
// Test table: the forms in which a page script writes and reads page variables, each written
// in Lua and in JavaScript with the values the variables hold after one run. The page has a
// number level, a bool alarm, a string label and an array of doubles (temp in Lua, flow in
// JavaScript), all zero or empty before the run.
struct ScriptForm {
  const char *form;
  const char16_t *lua; // the body of "function _onclick()"
  const char16_t *js;  // the body of "function _onclick() {"
  double level;
  bool alarm;
  const char *label;
  int index; // the array element to check, -1 for none
  double element;
};

inline constexpr ScriptForm kScriptForms[] = {
    {"two assignments on one line", u"level = 3 alarm = true", u"level = 3; alarm = true;", 3, true,
     "", -1, 0},
    {"statements after semicolons", u"level = 1; temp[2] = 2.5; alarm = true",
     u"level = 1; flow[2] = 2.5; alarm = true;", 1, true, "", 2, 2.5},
    {"an assignment in a one-line if", u"if level == 0 then level = 7 end",
     u"if (level == 0) { level = 7 }", 7, false, "", -1, 0},
    {"a one-line if with an else", u"if level > 0 then level = 1 else alarm = true end",
     u"if (level > 0) level = 1; else alarm = true;", 0, true, "", -1, 0},
    {"a statement over several lines", u"level = 1 +\n    2 +\n    3",
     u"level = 1 +\n    2 +\n    3;", 6, false, "", -1, 0},
    {"nested calls", u"temp[1] = 1.5\n  level = math.floor(math.max(2.7, temp[1] * 3))",
     u"flow[1] = 1.5;\n  level = Math.floor(Math.max(2.7, flow[1] * 3));", 4, false, "", 1, 1.5},
    {"method calls", u"label = 'ab'\n  label = label:upper() .. ('c'):rep(2)",
     u"label = 'ab';\n  label = label.toUpperCase() + 'c'.repeat(2);", 0, false, "ABcc", -1, 0},
    {"strings holding variable names", u"label = \"level = 5; -- alarm = true // x\"",
     u"label = \"level = 5; -- alarm = true // x\";", 0, false, "level = 5; -- alarm = true // x",
     -1, 0},
    {"long strings", u"label = [[level]] .. [==[ = alarm]==]", u"label = `level` + ' = alarm';", 0,
     false, "level = alarm", -1, 0},
    {"comments", u"level = 2 -- level = 9\n  --[[ alarm = true\n  ]] temp[1] = 1",
     u"level = 2; // level = 9\n  /* alarm = true;\n  */ flow[1] = 1;", 2, false, "", 1, 1},
    {"a function that assigns", u"local f = function() level = 8 end\n  f()",
     u"var f = function() { level = 8; };\n  f();", 8, false, "", -1, 0},
    {"table keys", u"local t = {level = 3, alarm = 1}\n  level = t.level + 1",
     u"var t = {level: 3, alarm: 1};\n  level = t.level + 1;", 4, false, "", -1, 0},
    {"loop variables", u"for i = 1, 3 do temp[i] = i end",
     u"for (var i = 1; i <= 3; i++) { flow[i] = i; }", 0, false, "", 3, 3},
    {"index expressions", u"local i = 1\n  temp[i + 1] = 9", u"var i = 1;\n  flow[i + 1] = 9;", 0,
     false, "", 2, 9},
    {"a comparison is no assignment", u"alarm = level == 0", u"alarm = level == 0;", 0, true, "",
     -1, 0},
};
