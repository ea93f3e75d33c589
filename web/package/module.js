// Loading the WebAssembly module, built for SIMD128, which every engine since 2021 runs (Node 16.4,
// Chrome 91, Firefox 89, Safari 16.4); elsewhere loading fails with an error that says so. The
// .wasm file is read from beside this file (from disk under Node, fetched from the same place as
// this file in browsers and workers); nothing comes from anywhere else.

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

/** The module (the bindings' objects, web/bindings.cpp). */
export async function loadModule() {
  if (!hasSimd128()) throw new Error('vintaro: this JavaScript engine has no WebAssembly SIMD128');
  const [{ default: createVintaro }, wasmBinary] = await Promise.all([
    import('./vintaro_simd128.mjs'),
    readBytes(new URL('./vintaro_simd128.wasm', import.meta.url)),
  ]);
  return createVintaro({ wasmBinary });
}
