// Words that the JavaScript preprocessor leaves alone when it binds page variables: every word
// of a page script that is no parameter, local, number, string or known call and is not listed
// here is taken as the name of a page or object variable. A dotted word (Math.floor) is left
// alone as a whole; a listed ending (.length) is kept after the variable it follows.
// Lines are split at "," and ";"; a piece that begins with "//" or "*" ends its line.
// Keywords
break, case, catch, class, const, continue, debugger, default, delete, do, else, export
extends, finally, for, function, if, import, in, instanceof, let, new, return, super, switch
this, throw, try, typeof, var, void, while, with, yield, await, async, of, static, get, set
// Literals and global values
true, false, null, undefined, NaN, Infinity, globalThis, arguments
// Shell functions of the engine
print, read, load, quit, version
// Global functions
parseInt, parseFloat, isNaN, isFinite, encodeURI, encodeURIComponent, decodeURI
decodeURIComponent, escape, unescape, eval
// Global objects
Object, Function, Array, Number, Boolean, String, Symbol, Date, RegExp, Error, TypeError
RangeError, SyntaxError, ReferenceError, Map, Set, WeakMap, WeakSet, Promise, JSON, Math
Reflect, Proxy, ArrayBuffer, DataView, Int8Array, Uint8Array, Int16Array, Uint16Array
Int32Array, Uint32Array, Float32Array, Float64Array, BigInt
// Members of the global objects
Math.abs, Math.acos, Math.asin, Math.atan, Math.atan2, Math.ceil, Math.cos, Math.exp
Math.floor, Math.log, Math.log10, Math.log2, Math.max, Math.min, Math.pow, Math.random
Math.round, Math.sign, Math.sin, Math.sqrt, Math.tan, Math.trunc, Math.hypot, Math.cbrt
Math.PI, Math.E, Math.LN2, Math.LN10, Math.SQRT2
JSON.stringify, JSON.parse, Date.now, Object.keys, Object.values, Object.entries
Object.assign, Array.isArray, Array.from, Number.isInteger, Number.isNaN, String.fromCharCode
// Method and property endings
.length, .push, .pop, .shift, .unshift, .slice, .splice, .concat, .join, .reverse, .sort
.indexOf, .lastIndexOf, .includes, .find, .findIndex, .filter, .map, .forEach, .reduce
.some, .every, .fill, .keys, .values, .entries, .toString, .toFixed, .toPrecision
.valueOf, .charAt, .charCodeAt, .substring, .substr, .split, .replace, .trim, .toUpperCase
.toLowerCase, .startsWith, .endsWith, .padStart, .padEnd, .repeat, .getTime, .getFullYear
.getMonth, .getDate, .getDay, .getHours, .getMinutes, .getSeconds, .getMilliseconds
