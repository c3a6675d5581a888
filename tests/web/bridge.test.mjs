// The values that cross between the web backend's C++ and the page's
// script mean the same on both sides: the program's table (WebBridgeNames.h,
// printed by bridge-table.cpp, built for WebAssembly) against the page's
// (page/bridge.js), without a browser; and every name the page's scripts use
// is one the table has.
//   VT_BRIDGE_TABLE=path/to/bridge-table.js VT_NODE=node node --test tests/web/bridge.test.mjs
// (CTest runs it in the web build as web_bridge.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('../../src/forms/native/web/', import.meta.url));
const scripts = path.join(web, 'page');
const table = JSON.parse(execFileSync(process.env.VT_NODE || 'node', [process.env.VT_BRIDGE_TABLE], { encoding: 'utf8' }));

// The page's VT as bridge.js makes it, with a module that exports `exported`.
function page(exported = table.callbacks) {
  const Module = Object.fromEntries(exported.map(c => [`_vt_${c}`, () => 0]));
  const context = vm.createContext({ Module, document: {}, window: {} });
  vm.runInContext(fs.readFileSync(path.join(scripts, 'bridge.js'), 'utf8') + '\nthis.VT = VT;', context);
  return { VT: context.VT, Module };
}

// The table with one group's values in another order (the first two swapped).
function reordered(group) {
  const names = table.names.map(n => [...n]);
  const [a, b] = names.filter(n => n[0] === group);
  [a[2], b[2]] = [b[2], a[2]];
  return { ...table, names };
}

const groups = [...new Set(table.names.map(n => n[0]))];

test('the program and the page give every value the same name', () => {
  const { VT, Module } = page();
  assert.doesNotThrow(() => VT.checkBridge(table, Module));
  assert.deepEqual(groups, [...VT.bridgeGroups]);
  for (const [group, name, value] of table.names) assert.equal(VT[group][name], value, `${group}.${name}`);
});

test('a group reordered on either side stops the page', () => {
  for (const group of groups) {
    const { VT, Module } = page();
    assert.throws(() => VT.checkBridge(reordered(group), Module), new RegExp(`bridge: ${group}\\.`), `the program's ${group}`);
    // The page's own values in another order, against the program's table.
    const mine = { ...VT[group] }, [a, b] = Object.keys(mine);
    [mine[a], mine[b]] = [mine[b], mine[a]];
    VT[group] = mine;
    assert.throws(() => VT.checkBridge(table, Module), new RegExp(`bridge: ${group}\\.`), `the page's ${group}`);
  }
});

test('a name only one side has, or a callback the module lacks, stops the page', () => {
  const cases = [
    ['a value the page lacks', { ...table, names: [...table.names, ['PointerEvent', 'Wheel', 5]] }, table.callbacks],
    ['a value the program lacks', { ...table, names: table.names.slice(1) }, table.callbacks],
    ['a callback the page lacks', { ...table, callbacks: [...table.callbacks, 'wheel'] }, [...table.callbacks, 'wheel']],
    ['a callback the module does not export', table, table.callbacks.slice(1)],
  ];
  for (const [what, theirs, exported] of cases) {
    const { VT, Module } = page(exported);
    assert.throws(() => VT.checkBridge(theirs, Module), /^Error: bridge: /, what);
  }
});

test('the page\'s scripts name only values and callbacks both sides have; the C++ side exports each callback', () => {
  const { VT } = page();
  for (const file of fs.readdirSync(scripts).filter(f => f.endsWith('.js'))) {
    const source = fs.readFileSync(path.join(scripts, file), 'utf8');
    for (const [, group, name] of source.matchAll(/\bVT\.(\w+)\.(\w+)\b/g))
      if (groups.includes(group)) assert.ok(name in VT[group], `${file}: VT.${group}.${name}`);
    for (const [, name] of source.matchAll(/\bVT\.program\.(\w+)/g))
      assert.ok(table.callbacks.includes(name), `${file}: VT.program.${name}`);
  }
  const cpp = fs.readFileSync(path.join(web, 'WebCallbacks.cpp'), 'utf8');
  const exported = [...cpp.matchAll(/EMSCRIPTEN_KEEPALIVE \w+ vt_(\w+)\(/g)].map(m => m[1]);
  assert.deepEqual(exported.sort(), [...table.callbacks].sort());
});
