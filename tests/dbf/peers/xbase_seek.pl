#!/usr/bin/perl
# Walks and searches a table through one of its indexes with Perl's XBase, as
# its users do: a cursor from prepare_select_with_index, find_eq to position
# it, fetch to read on. Prints record numbers (1-based).
#
# Usage: xbase_seek.pl TABLE INDEX TAG|- FIELD walk
#        one record number per line, in the index's order.
# Usage: xbase_seek.pl TABLE INDEX TAG|- FIELD FIND MATCH < QUERIES
#        QUERIES has one line per search, "KEY\tVALUE": find_eq(KEY), then
#        fetch. Printed per line: the record the first fetch reads (0 when
#        none), a tab, and the records read while FIELD still equals VALUE,
#        separated by blanks. FIND is text, or hex for a key given as the hex
#        digits of its bytes; MATCH is text (FIELD without trailing blanks
#        equals VALUE) or number (numerically equal).
use strict;
use warnings;
use XBase;

my ($path, $file, $tag, $field, $find, $match) = @ARGV;
my $table = XBase->new(name => $path) or die XBase->errstr;
my $index = $tag eq '-' ? $file : [$file, $tag];
my $cursor = $table->prepare_select_with_index($index, $field) or die $table->errstr;

sub record_number { $cursor->last_fetched + 1 }

if ($find eq 'walk') {
    while (my @row = $cursor->fetch) { print record_number(), "\n"; }
    exit 0;
}

sub same {
    my ($value, $wanted) = @_;
    return 0 unless defined $value;
    if ($match eq 'number') { return $value == $wanted; }
    $value =~ s/ +$//;
    return $value eq $wanted;
}

binmode STDIN;
binmode STDOUT;
while (my $line = <STDIN>) {
    chomp $line;
    my ($key, $wanted) = split /\t/, $line, 2;
    $key = pack 'H*', $key if $find eq 'hex';
    $cursor->find_eq($key);
    my @equal;
    my $first = 0;
    while (my ($value) = $cursor->fetch) {
        $first ||= record_number();
        last unless same($value, $wanted);
        push @equal, record_number();
    }
    print "$first\t@equal\n";
}
