// Words that the Lua preprocessor leaves alone when it binds page variables: every word of a
// page script that is no parameter, local, number, string or known call and is not listed
// here is taken as the name of a page or object variable.
// Lines are split at "," and ";"; a piece that begins with "//" or "*" ends its line.
// Keywords
and, break, do, else, elseif, end, false, for, function, goto, if, in
local, nil, not, or, repeat, return, then, true, until, while
// Operators the tokenizer keeps as words
.., ...
// Base functions
assert, collectgarbage, dofile, error, getmetatable, ipairs, load, loadfile, next, pairs
pcall, print, rawequal, rawget, rawlen, rawset, require, select, setmetatable, tonumber
tostring, type, xpcall, _G, _VERSION, _ENV, _tableAssign, _DeleteTable
// Library tables
coroutine, debug, io, math, os, package, string, table, utf8, bit32, varix
// Library functions
coroutine.create, coroutine.isyieldable, coroutine.resume, coroutine.running
coroutine.status, coroutine.wrap, coroutine.yield
math.abs, math.acos, math.asin, math.atan, math.ceil, math.cos, math.deg, math.exp
math.floor, math.fmod, math.huge, math.log, math.max, math.maxinteger, math.min
math.mininteger, math.modf, math.pi, math.rad, math.random, math.randomseed, math.sin
math.sqrt, math.tan, math.tointeger, math.type, math.ult, math.pow, math.log10
string.byte, string.char, string.dump, string.find, string.format, string.gmatch
string.gsub, string.len, string.lower, string.match, string.pack, string.packsize
string.rep, string.reverse, string.sub, string.unpack, string.upper
table.concat, table.insert, table.move, table.pack, table.remove, table.sort, table.unpack
os.clock, os.date, os.difftime, os.getenv, os.time
utf8.char, utf8.charpattern, utf8.codes, utf8.codepoint, utf8.len, utf8.offset
bit32.arshift, bit32.band, bit32.bnot, bit32.bor, bit32.btest, bit32.bxor, bit32.extract
bit32.lrotate, bit32.lshift, bit32.replace, bit32.rrotate, bit32.rshift
