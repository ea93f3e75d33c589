// Loading the WebAssembly module, in one of two builds chosen at load: vintaro_simd128 where the
// engine runs WebAssembly SIMD128 (every engine since 2021: Node 16.4, Chrome 91, Firefox 89,
// Safari 16.4), vintaro_plain (no SIMD128, built for size) otherwise. Under Node the environment
// variable VINTARO_WASM=plain forces the plain build (for its tests); loadModule({ plain: true })
// does so anywhere. The .wasm file is read from beside this file (from disk under Node, fetched
// from the same place as this file in browsers and workers); nothing comes from anywhere else.

// A module whose one function returns a v128 (i32.const 0, i8x16.splat): valid only in engines
// that have SIMD128.
const SIMD128_PROBE = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, // "\0asm", version 1
  1, 5, 1, 96, 0, 1, 123, // one type: () -> v128
  3, 2, 1, 0, // one function of that type
  10, 8, 1, 6, 0, 65, 0, 253, 15, 11, // its body: i32.const 0, i8x16.splat, end
]);

/** Whether this engine runs WebAssembly SIMD128. */
export function hasSimd128() {
  return typeof WebAssembly === 'object' && WebAssembly.validate(SIMD128_PROBE);
}

async function readBytes(url) {
  if (url.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) throw new Error(`vintaro: cannot load ${url.href} (HTTP ${response.status})`);
  return new Uint8Array(await response.arrayBuffer());
}

// Whether Node's environment asks for the plain build.
function plainForced() {
  return typeof process === 'object' && process.env?.VINTARO_WASM === 'plain';
}

/**
 * The module (the bindings' objects, web/bindings.cpp): the SIMD128 build where the engine runs
 * it, unless `plain` is true or Node's VINTARO_WASM is "plain"; the plain build otherwise.
 */
export async function loadModule({ plain = false } = {}) {
  const name = plain || plainForced() || !hasSimd128() ? 'vintaro_plain' : 'vintaro_simd128';
  const [{ default: createVintaro }, wasmBinary] = await Promise.all([
    name === 'vintaro_plain' ? import('./vintaro_plain.mjs') : import('./vintaro_simd128.mjs'),
    readBytes(new URL(`./${name}.wasm`, import.meta.url)),
  ]);
  return createVintaro({ wasmBinary });
}
