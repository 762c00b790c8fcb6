/// <reference types="vitest/config" />
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import react from '@vitejs/plugin-react';
import { defineConfig, type Plugin } from 'vite';
import { ROUTES } from './src/app/routes';

// The host answers "/pos" with "pos/index.html": give every route its own copy of the page.
function routePages(): Plugin {
  let outDir = 'dist';
  return {
    name: 'quorvel-route-pages',
    apply: 'build',
    configResolved(config) {
      outDir = config.build.outDir;
    },
    closeBundle() {
      for (const route of ROUTES) {
        const folder = route.replace(/^\/+|\/+$/g, '');
        if (!folder) continue;
        mkdirSync(join(outDir, folder), { recursive: true });
        copyFileSync(join(outDir, 'index.html'), join(outDir, folder, 'index.html'));
      }
    },
  };
}

export default defineConfig({
  plugins: [react(), routePages()],
  build: { target: 'es2022', sourcemap: false, chunkSizeWarningLimit: 1500 },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
    // Above the waits' own limit, so that a wait that fails says what it waited for.
    testTimeout: 30_000,
  },
});
