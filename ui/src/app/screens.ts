/// <reference types="vite/client" />
// The screen component of each page entry, found by its "<folder>/<Component>" name among the
// modules under src/screens (bundled with the application, none loaded lazily).
import type { ComponentType } from 'react';
import type { PageEntry } from './pages';

const MODULES = import.meta.glob<Record<string, unknown>>('../screens/*/*Screen.tsx', {
  eager: true,
});

export function screenOf(page: PageEntry): ComponentType {
  const [folder, name] = page.screen.split('/');
  const module = MODULES[`../screens/${folder}/${name}.tsx`];
  const component = name ? module?.[name] : undefined;
  if (typeof component !== 'function') {
    throw new Error(`page ${page.route}: no screen ${page.screen}`);
  }
  return component as ComponentType;
}
