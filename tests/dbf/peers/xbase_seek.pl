#!/usr/bin/perl
# Walks and searches a table through one of its indexes with Perl's XBase, as
# its users do: a cursor from prepare_select_with_index, find_eq to position
# it, fetch to read on. Prints record numbers (1-based).
#
# Usage: xbase_seek.pl TABLE INDEX TAG|- FIELD walk
#        one line per record in the index's order: its number, a tab and
#        FIELD without trailing blanks.
# Usage: xbase_seek.pl TABLE INDEX TAG|- FIELD find text|number < QUERIES
#        QUERIES has one line per search, "KEY\tVALUE": find_eq(KEY), then
#        fetch. Printed per line: the record the first fetch reads (0 when
#        none), a tab, and the records read while FIELD still equals VALUE
#        (as text without trailing blanks, or as a number), separated by
#        blanks.
use strict;
use warnings;
use XBase;

my ($path, $file, $tag, $field, $mode, $match) = @ARGV;
my $table = XBase->new(name => $path) or die XBase->errstr;
my $index = $tag eq '-' ? $file : [$file, $tag];
my $cursor = $table->prepare_select_with_index($index, $field) or die $table->errstr;

sub record_number { $cursor->last_fetched + 1 }

binmode STDOUT;
if ($mode eq 'walk') {
    while (my ($value) = $cursor->fetch) {
        $value =~ s/ +$//;
        print record_number(), "\t$value\n";
    }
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
while (my $line = <STDIN>) {
    chomp $line;
    my ($key, $wanted) = split /\t/, $line, 2;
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
