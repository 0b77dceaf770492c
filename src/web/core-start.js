// Right after the core's data block: starts compiling the core's WebAssembly
// at once, so that it compiles while the browser reads and runs the rest of
// the page; page.js takes the module from gatecalcCoreCompiled.
'use strict';

const gatecalcCoreCompiled = (() => {
  // The bytes of the data block's base 85 (build-page.mjs writes it): five
  // digits, "(" to "~" without "<" and "\\", for every four bytes, big-endian;
  // a last group of n bytes has n + 1 digits.
  function bytesOfBase85(text) {
    const digit = new Uint8Array(128);
    for (let c = 0x28, value = 0; c <= 0x7e; ++c) {
      if (c !== 0x3c && c !== 0x5c) digit[c] = value++;
    }
    const tail = text.length % 5;
    const bytes = new Uint8Array(Math.floor(text.length / 5) * 4 + (tail ? tail - 1 : 0));
    for (let at = 0, out = 0; at < text.length; at += 5, out += 4) {
      let value = 0;
      for (let i = 0; i < 5; ++i) value = value * 85 + (at + i < text.length ? digit[text.charCodeAt(at + i)] : 84);
      for (let i = 0; i < 4 && out + i < bytes.length; ++i) bytes[out + i] = value >>> (24 - 8 * i);
    }
    return bytes;
  }

  // The core's WebAssembly, compiled, from the page's data block (its gzip in
  // base 85): the browser's own inflater and compiler do the work.
  async function compiledCore(data) {
    const packed = bytesOfBase85(data.textContent.trim());
    const inflater = new DecompressionStream('gzip');
    const writer = inflater.writable.getWriter();
    // A broken block fails on the reading side, in compileStreaming.
    Promise.all([writer.write(packed), writer.close()]).catch(() => {});
    // Compiled as it is inflated.
    return WebAssembly.compileStreaming(new Response(inflater.readable, { headers: { 'Content-Type': 'application/wasm' } }));
  }

  const compiled = compiledCore(document.getElementById('coreWasm'));
  compiled.catch(() => {}); // page.js reports a failure once it awaits the module
  return compiled;
})();
